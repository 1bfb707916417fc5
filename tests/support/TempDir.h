#pragma once

// A private directory for the length of a test (mkdtemp under $TMPDIR or
// /tmp), removed with everything in it when the object goes.
//
//   TempDir dir;
//   writeFile(dir.file("a.plist"), ...);

#include <string>
#include <string_view>

namespace velmo::testing {

class TempDir {
  public:
    explicit TempDir(std::string_view prefix = "velmo-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name.
    std::string file(std::string_view name) const;

  private:
    std::string path_;
};

}  // namespace velmo::testing
