# Run as a script before the template package's manifest is written:
# removes every file below DIR that the package no longer has, so a file
# taken out of resources/ leaves neither the bundle nor its manifest.
#   cmake -DDIR=<bundle>/marrowcap -DKEEP=<list> -P PrunePackage.cmake
# KEEP names a file listing the package's files, one absolute path a line.
cmake_minimum_required(VERSION 3.20)
file(STRINGS ${KEEP} keep)
file(GLOB_RECURSE present LIST_DIRECTORIES false ${DIR}/*)
foreach(path ${present})
  if(NOT path IN_LIST keep)
    file(REMOVE ${path})
  endif()
endforeach()
