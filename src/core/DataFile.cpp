/*
 * Reads JSON text into one shared document and hands out nodes, each a pointer into that document
 * plus the path that led to it. Load reads the bytes and passes them to Parse; Root gives the
 * first node, and At, Find, Array and Object step down from there, extending the path. Getters
 * check the JSON type before converting, and their faults end in Fail, which joins file name, path
 * and reason into a DataError. The tree is not changed after parsing, which keeps the nodes' raw
 * pointers valid while they share ownership of the document.
 */
#include "core/DataFile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace farm {

namespace {

using Json = nlohmann::ordered_json;

// Supplies the "found ..." half of type errors. Signed and unsigned integers share one wording,
// since the difference is only in how the parser stores them.
const char* Describe(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a fractional number";
        case Json::value_t::binary:
            return "binary data";
        case Json::value_t::discarded:
            return "nothing";
    }
    return "an unknown value";
}

// The parser's own text starts with its exception id and a position we report ourselves.
std::string ParseFaultDetail(const std::string& what) {
    const std::size_t column = what.find("column ");
    if (column != std::string::npos) {
        const std::size_t colon = what.find(": ", column);
        if (colon != std::string::npos) {
            return what.substr(colon + 2);
        }
    }
    // Without a column part only the bracketed id is dropped; text with neither is passed on
    // whole.
    const std::size_t bracket = what.find("] ");
    return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

std::size_t LineOfByte(const std::string& text, std::size_t byte) {
    // The parser counts the offending character as read, so the fault sits one byte before `byte`.
    const std::size_t end = std::min(text.size(), byte > 0 ? byte - 1 : 0);
    return 1 +
           static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<long>(end), '\n'));
}

}  // namespace

std::string DataFile::Message(const std::string& fileName, const std::string& path,
                              const std::string& fault) {
    std::string message = fileName + ": ";
    if (!path.empty()) {
        message += path + ": ";
    }
    return message + fault;
}

DataFile DataFile::Load(const std::string& path) {
    const std::filesystem::path fsPath(path);
    const std::string name = fsPath.filename().string();
    // With an error code these queries report failure by returning false instead of throwing, so a
    // path that cannot be examined also ends up as "file not found".
    std::error_code ec;
    if (!std::filesystem::exists(fsPath, ec)) {
        throw DataError(Message(name, "", "file not found (" + path + ")"));
    }
    std::ifstream in(fsPath, std::ios::binary);
    // Some platforms let a directory be opened as a stream, so a good stream alone does not prove
    // there is a file to read.
    if (!in || std::filesystem::is_directory(fsPath, ec)) {
        throw DataError(Message(name, "", "cannot be read (" + path + ")"));
    }
    std::ostringstream text;
    // An empty file yields an empty string here, which Parse then rejects as malformed JSON.
    text << in.rdbuf();
    return Parse(text.str(), name);
}

DataFile DataFile::Parse(const std::string& text, const std::string& fileName) {
    auto doc = std::make_shared<Document>();
    doc->name = fileName;
    try {
        doc->json = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // Callers need to handle only DataError: the library's exception is translated here, with
        // the line worked out from the byte offset.
        throw DataError(Message(fileName, "",
                                "malformed JSON at line " + std::to_string(LineOfByte(text, e.byte)) + ": " +
                                    ParseFaultDetail(e.what())));
    }
    return DataFile(std::move(doc));
}

DataFile::Node DataFile::Root() const {
    return Node(doc_, &doc_->json, "");
}

// `value` must point into the tree owned by `doc`; the shared pointer is what keeps it valid after
// the DataFile itself is gone.
DataFile::Node::Node(std::shared_ptr<const Document> doc, const Json* value, std::string path)
    : doc_(std::move(doc)), value_(value), path_(std::move(path)) {}

void DataFile::Node::Fail(const std::string& fault) const {
    throw DataError(Message(doc_->name, path_, fault));
}

void DataFile::Node::FailType(const char* expected) const {
    Fail(std::string("expected ") + expected + ", found " + Describe(*value_));
}

DataFile::Node DataFile::Node::Child(const Json* value, std::string childPath) const {
    return Node(doc_, value, std::move(childPath));
}

// Members of the root get no leading dot: "Data" from the root, then "Data[3].time" further down.
std::string DataFile::Node::MemberPath(const std::string& key) const {
    return path_.empty() ? key : path_ + "." + key;
}

// Answers false for a value that is no object, where Find would throw.
bool DataFile::Node::Has(const std::string& key) const {
    return value_->is_object() && value_->contains(key);
}

DataFile::Node DataFile::Node::At(const std::string& key) const {
    if (!value_->is_object()) {
        FailType("an object");
    }
    const auto it = value_->find(key);
    if (it == value_->end()) {
        // This temporary node borrows the parent's value just to carry the missing member's path
        // into the message; Fail does not look at the value.
        Child(value_, MemberPath(key)).Fail("missing");
    }
    return Child(&*it, MemberPath(key));
}

DataFile::Node DataFile::Node::At(std::size_t index) const {
    if (!value_->is_array()) {
        FailType("an array");
    }
    const std::string childPath = path_ + "[" + std::to_string(index) + "]";
    if (index >= value_->size()) {
        Child(value_, childPath).Fail("missing");
    }
    return Child(&(*value_)[index], childPath);
}

// A member holding null counts as present, so IntOr on it throws "expected an integer, found null"
// rather than using the fallback.
std::optional<DataFile::Node> DataFile::Node::Find(const std::string& key) const {
    if (!value_->is_object()) {
        FailType("an object");
    }
    if (!value_->contains(key)) {
        return std::nullopt;
    }
    return At(key);
}

std::size_t DataFile::Node::Size() const {
    if (!value_->is_array() && !value_->is_object()) {
        FailType("an array or an object");
    }
    return value_->size();
}

bool DataFile::Node::IsNull() const {
    return value_->is_null();
}

int DataFile::Node::Int() const {
    // Unsigned has to be tested first: is_number_integer is true for unsigned values too, and
    // reading a huge one as int64 would wrap. 3000000000 lands here and is refused as above
    // INT_MAX.
    if (value_->is_number_unsigned()) {
        const auto v = value_->get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(INT_MAX)) {
            Fail("integer " + std::to_string(v) + " is out of range");
        }
        return static_cast<int>(v);
    }
    if (value_->is_number_integer()) {
        const auto v = value_->get<std::int64_t>();
        if (v < INT_MIN || v > INT_MAX) {
            Fail("integer " + std::to_string(v) + " is out of range");
        }
        return static_cast<int>(v);
    }
    // Reached by 5.0 as well, because the parser stores a number with a fraction part as floating
    // point. FailType does not return, so no value is needed after it.
    FailType("an integer");
}

float DataFile::Node::Float() const {
    if (!value_->is_number()) {
        FailType("a number");
    }
    const auto v = static_cast<float>(value_->get<double>());
    // The check follows the narrowing because 1e39 is finite as a double but becomes infinite as a
    // float.
    if (!std::isfinite(v)) {
        Fail("number is out of range");
    }
    return v;
}

std::string DataFile::Node::String() const {
    if (!value_->is_string()) {
        FailType("a string");
    }
    return value_->get<std::string>();
}

bool DataFile::Node::Bool() const {
    if (!value_->is_boolean()) {
        FailType("a boolean");
    }
    return value_->get<bool>();
}

std::vector<DataFile::Node> DataFile::Node::Array() const {
    if (!value_->is_array()) {
        FailType("an array");
    }
    std::vector<Node> elements;
    elements.reserve(value_->size());
    for (std::size_t i = 0; i < value_->size(); ++i) {
        // Points at the element in the document, so the returned nodes stay usable after this node
        // is gone.
        elements.push_back(Child(&(*value_)[i], path_ + "[" + std::to_string(i) + "]"));
    }
    return elements;
}

std::vector<std::pair<std::string, DataFile::Node>> DataFile::Node::Object() const {
    if (!value_->is_object()) {
        FailType("an object");
    }
    std::vector<std::pair<std::string, Node>> members;
    members.reserve(value_->size());
    for (const auto& [key, value] : value_->items()) {
        // `value` refers to the member inside the document, not to a loop copy, so its address
        // outlives the loop.
        members.emplace_back(key, Child(&value, MemberPath(key)));
    }
    return members;
}

// Type and int range faults are raised by Int() first; the bound is checked only on a valid int.
// With min 1, a 0 reports "must be >= 1, found 0".
int DataFile::Node::IntAtLeast(int min) const {
    const int v = Int();
    if (v < min) {
        Fail("must be >= " + std::to_string(min) + ", found " + std::to_string(v));
    }
    return v;
}

int DataFile::Node::IntInRange(int lo, int hi) const {
    const int v = Int();
    if (v < lo || v > hi) {
        Fail("must be between " + std::to_string(lo) + " and " + std::to_string(hi) + ", found " +
             std::to_string(v));
    }
    return v;
}

// Only the length is checked, so a string of blanks passes.
std::string DataFile::Node::NonEmptyString() const {
    std::string v = String();
    if (v.empty()) {
        Fail("must not be empty");
    }
    return v;
}

int DataFile::Node::IntOr(const std::string& key, int fallback) const {
    const auto member = Find(key);
    return member ? member->Int() : fallback;
}

float DataFile::Node::FloatOr(const std::string& key, float fallback) const {
    const auto member = Find(key);
    return member ? member->Float() : fallback;
}

std::string DataFile::Node::StringOr(const std::string& key, const std::string& fallback) const {
    const auto member = Find(key);
    return member ? member->String() : fallback;
}

bool DataFile::Node::BoolOr(const std::string& key, bool fallback) const {
    const auto member = Find(key);
    return member ? member->Bool() : fallback;
}

}  // namespace farm
