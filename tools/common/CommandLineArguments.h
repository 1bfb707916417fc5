#pragma once

// Reading a command line the same way in every program: "--name VALUE" and
// "--name=VALUE" both work, a flag refuses an inline value, and the shipped
// bundle is found next to the executable. Header-only, so this folder builds
// no executable of its own.

#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace velmo::cli {

// Walks argv[1..]; for each argument, name() is the argument without any
// "=VALUE" part of a "--" option, and inlineValue() holds that part.
class ArgumentReader {
  public:
    ArgumentReader(int argc, char** argv) : argc_(argc), argv_(argv) {}

    // Moves to the next argument; false at the end.
    bool next() {
        if (++index_ >= argc_)
            return false;
        name_ = argv_[index_];
        inlineValue_.reset();
        if (auto equals = name_.find('='); name_.starts_with("--") && equals != std::string::npos) {
            inlineValue_ = name_.substr(equals + 1);
            name_.resize(equals);
        }
        return true;
    }

    const std::string& name() const { return name_; }
    const std::optional<std::string>& inlineValue() const { return inlineValue_; }

    // The option's value: the inline one, else the following argument
    // (consumed), else none.
    std::optional<std::string> value() {
        if (inlineValue_)
            return inlineValue_;
        if (index_ + 1 < argc_)
            return std::string(argv_[++index_]);
        return std::nullopt;
    }

    // For a flag: the error text when it was given an inline value.
    std::optional<std::string> refuseValue() const {
        if (inlineValue_)
            return name_ + " takes no value";
        return std::nullopt;
    }

    // Whether a following argument exists that is not itself an option.
    bool nextIsValue() const {
        return index_ + 1 < argc_ && !std::string_view(argv_[index_ + 1]).starts_with("--");
    }

  private:
    int argc_;
    char** argv_;
    int index_ = 0;
    std::string name_;
    std::optional<std::string> inlineValue_;
};

// The bundle beside the executable: the built one (<bin>/../bundle) or the
// installed one (<prefix>/bin/../share/velmo); else the source tree's
// resources.
inline std::string defaultBundleDirectory() {
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        auto prefix = executable.parent_path().parent_path();
        for (auto candidate : {prefix / "bundle", prefix / "share" / "velmo"}) {
            if (std::filesystem::is_directory(candidate, error))
                return candidate.string();
        }
    }
    return std::string(VELMO_SOURCE_DIR) + "/resources";
}

// The number the whole text spells (no blanks, no trailing characters),
// read independently of the process locale; none otherwise.
template <typename Number>
std::optional<Number> parseWholeNumber(std::string_view text) {
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// An http(s) address with no white space in it.
inline bool isHttpAddress(const std::string& text) {
    return (text.starts_with("http://") || text.starts_with("https://")) &&
           text.find_first_of(" \t\r\n") == std::string::npos;
}

}  // namespace velmo::cli
