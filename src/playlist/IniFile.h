// An INI text kept line by line, so that a file can be changed in place.
// Groups, key lines, comments and lines of other forms stay where they were.
//
// Read: group and key names compare without regard to ASCII case; blanks (spaces, tabs) before
// a line, around a key and before a value are ignored, blanks after a value are removed;
// ";" starts a comment; "[" opens a group named up to "]" or the line's end; blank lines are
// dropped; a line may end in CR LF, LF or CR. A leading UTF-8 byte-order mark is remembered.
// Written: "[group]", "key = value", "; comment", every line ended by CR LF; the byte-order
// mark, when the text had one, on a line of its own. Values are bytes, never re-encoded.
//
// Errors: none (any bytes parse). Threads: an object belongs to one thread at a time.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class IniFile {
public:
    static IniFile Parse(std::string_view bytes);

    std::string Serialize() const;

    // The keys of every group named `group` with their values, by lower-cased key name; the
    // first occurrence of a key counts.
    std::unordered_map<std::string, std::string> GroupValues(std::string_view group) const;

    // Sets the pairs in order: a key that exists in the group (first occurrence) gets the value
    // in place and the spelling given here; a missing key is added at the end of the group;
    // a missing group is added at the end of the text.
    void SetGroupValues(std::string_view group,
                        const std::vector<std::pair<std::string, std::string>>& pairs);

    bool HasByteOrderMark() const { return byteOrderMark_; }

private:
    struct Line {
        enum class Type { Group, Key, Comment, Other } type = Type::Other;
        std::string name;   // group or key name; the whole line for Other
        std::string value;  // key value or comment text
    };

    std::vector<Line> lines_;
    bool byteOrderMark_ = false;
};

// ASCII lower case of a name (A..Z only).
std::string LowerAsciiName(std::string_view name);
