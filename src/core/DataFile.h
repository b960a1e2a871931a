#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace farm {

/// A fault in a data file; the message reads "<file>: <entry path>: <fault>".
class DataError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// A parsed JSON data file with typed, path-aware access to its values.
///
/// Every getter that cannot deliver what was asked for throws DataError naming the file, the entry
/// path (`Data[3].inforSeeds.time`) and the fault, so a broken asset is found without a debugger.
class DataFile {
    struct Document {
        std::string name;
        nlohmann::ordered_json json;
    };

  public:
    /// A view of one value of a data file; cheap to copy and keeps the file's contents alive.
    class Node {
      public:
        /// Entry path from the root, e.g. `Data[3].inforSeeds.time`; empty for the root.
        const std::string& Path() const { return path_; }
        /// Name of the file the value comes from, as used in error messages.
        const std::string& FileName() const { return doc_->name; }

        /// True when this is an object with a member `key`.
        bool Has(const std::string& key) const;
        /// Member `key` of this object; throws when this is no object or the member is missing.
        Node At(const std::string& key) const;
        /// Element `index` of this array; throws when this is no array or the index is past the end.
        Node At(std::size_t index) const;
        /// Member `key` if present, otherwise nothing; throws when this is no object.
        std::optional<Node> Find(const std::string& key) const;
        /// Number of elements of an array or members of an object; throws for other values.
        std::size_t Size() const;
        /// True for a JSON null.
        bool IsNull() const;

        /// The value as an int; rejects fractions and values outside the int range.
        int Int() const;
        /// The value as a float; integers are accepted.
        float Float() const;
        /// The value as a string.
        std::string String() const;
        /// The value as a bool.
        bool Bool() const;
        /// The elements of an array, each with its indexed path.
        std::vector<Node> Array() const;
        /// The members of an object in file order, each with its path.
        std::vector<std::pair<std::string, Node>> Object() const;

        /// Int() that also requires `value >= min`.
        int IntAtLeast(int min) const;
        /// Int() that also requires `lo <= value <= hi`.
        int IntInRange(int lo, int hi) const;
        /// String() that also requires at least one character.
        std::string NonEmptyString() const;

        /// Typed member getters: `At(key)` followed by the getter of the same name.
        int Int(const std::string& key) const { return At(key).Int(); }
        float Float(const std::string& key) const { return At(key).Float(); }
        std::string String(const std::string& key) const { return At(key).String(); }
        bool Bool(const std::string& key) const { return At(key).Bool(); }
        std::vector<Node> Array(const std::string& key) const { return At(key).Array(); }

        /// Optional members: `fallback` when the member is absent; a present member of the wrong type still
        /// throws, so a typo in a value is never silently replaced by the default.
        int IntOr(const std::string& key, int fallback) const;
        float FloatOr(const std::string& key, float fallback) const;
        std::string StringOr(const std::string& key, const std::string& fallback) const;
        bool BoolOr(const std::string& key, bool fallback) const;

        /// Throws DataError for this entry with `fault` as the reason.
        [[noreturn]] void Fail(const std::string& fault) const;

      private:
        friend class DataFile;
        Node(std::shared_ptr<const Document> doc, const nlohmann::ordered_json* value, std::string path);

        [[noreturn]] void FailType(const char* expected) const;
        Node Child(const nlohmann::ordered_json* value, std::string childPath) const;
        std::string MemberPath(const std::string& key) const;

        std::shared_ptr<const Document> doc_;
        const nlohmann::ordered_json* value_;
        std::string path_;
    };

    /// Reads and parses the file at `path`; errors name the file by its base name.
    static DataFile Load(const std::string& path);
    /// Parses `text` as if it were the contents of a file called `fileName`.
    static DataFile Parse(const std::string& text, const std::string& fileName);

    /// Name of the file as used in error messages.
    const std::string& FileName() const { return doc_->name; }
    /// The top-level value.
    Node Root() const;

    /// Builds the message DataError carries: "<file>: <path>: <fault>", the path left out when empty.
    static std::string Message(const std::string& fileName, const std::string& path,
                               const std::string& fault);

  private:
    explicit DataFile(std::shared_ptr<const Document> doc) : doc_(std::move(doc)) {}

    std::shared_ptr<const Document> doc_;
};

}  // namespace farm
