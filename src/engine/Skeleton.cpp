/*
 * Turns the JSON text of a skeleton into a finished Skeleton, or throws SkeletonError at the first
 * fault. Load reads a file and hands its text to Parse, which builds the JSON tree and lets a
 * SkeletonReader walk it through Entry values, each pairing a node with its path for error
 * messages. Bones are read first because animations and slots look them up by name, then
 * animations because slots name those too, and Finish comes last to compose rest transforms and
 * draw lists. Bones, parts and animations refer to each other by index, so they are only appended,
 * never reordered.
 */
#include "engine/Skeleton.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/SkeletonError.h"

namespace eng {

namespace {

using Json = nlohmann::ordered_json;

// Names the kind of value found, for "expected ..., found ..." messages. Parsed text holds no
// further kinds, so whatever passes all the tests is a number.
const char* Describe(const Json& v) {
    if (v.is_null())
        return "null";
    if (v.is_object())
        return "an object";
    if (v.is_array())
        return "an array";
    if (v.is_string())
        return "a string";
    if (v.is_boolean())
        return "a boolean";
    return "a number";
}

// Stream formatting keeps messages short: 0.5 reads "0.5", where std::to_string would give
// "0.500000".
std::string Number(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// The parser counts the offending character as read, so the fault sits one byte before `byte`.
std::size_t LineOfByte(const std::string& text, std::size_t byte) {
    const std::size_t end = std::min(text.size(), byte > 0 ? byte - 1 : 0);
    return 1 +
           static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<long>(end), '\n'));
}

// The parser's own text without its exception id and position, which we report ourselves.
std::string ParseFaultDetail(const std::string& what) {
    const std::size_t column = what.find("column ");
    if (column != std::string::npos) {
        const std::size_t colon = what.find(": ", column);
        if (colon != std::string::npos)
            return what.substr(colon + 2);
    }
    const std::size_t bracket = what.find("] ");
    return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

}  // namespace

/// Reads one skeleton file into a Skeleton; every fault names the file and the entry path
/// (`animations.an.bones.head.rotate[1].time`).
class SkeletonReader {
  public:
    explicit SkeletonReader(std::string fileName) : file_(std::move(fileName)) {}

    Skeleton Read(const Json& root) {
        Skeleton s;
        // "assets/frog.json" and "frog.json" both give the name "frog".
        s.name_ = std::filesystem::path(file_).stem().string();
        const Entry top = Root(root);
        top.RequireObject();
        ReadBones(top.Member("bones"), s);
        // Taken before the slots append their own parts: at this point parts_ holds the bones'
        // parts alone, and Finish needs that count to tell the two groups apart.
        const std::size_t bonePartCount = s.parts_.size();
        if (const auto animations = top.Optional("animations"))
            ReadAnimations(*animations, s);
        if (const auto slots = top.Optional("slots"))
            ReadSlots(*slots, s);
        s.Finish(bonePartCount);
        return s;
    }

  private:
    // A JSON node with the path that led to it. It refers to the node and the reader without
    // owning them, so it must not outlive either; both last for the whole of Read.
    struct Entry {
        const Json& value;
        std::string path;
        const SkeletonReader* reader = nullptr;

        // Never returns, so the checks below can go on to use the value without a branch for the
        // failed case.
        [[noreturn]] void Fail(const std::string& fault) const { reader->Fail(path, fault); }
        void RequireObject() const {
            if (!value.is_object())
                Fail(std::string("expected an object, found ") + Describe(value));
        }
        // The root's path is empty, so its members get no leading dot: "bones" at the top, then
        // "animations.walk" one level down.
        std::string Path(const std::string& key) const { return path.empty() ? key : path + "." + key; }
        // A missing key is reported under its own path, not its parent's, so the message says
        // which entry to add.
        Entry Member(const std::string& key) const {
            RequireObject();
            const auto it = value.find(key);
            if (it == value.end())
                reader->Fail(Path(key), "missing");
            return {*it, Path(key), reader};
        }
        // Only an absent key gives none. A key present with null is returned as an entry and then
        // fails the type check of whoever reads it.
        std::optional<Entry> Optional(const std::string& key) const {
            RequireObject();
            const auto it = value.find(key);
            if (it == value.end())
                return std::nullopt;
            return Entry{*it, Path(key), reader};
        }
        // Paths count from zero, so the third bone is "bones[2]".
        std::vector<Entry> Elements() const {
            if (!value.is_array())
                Fail(std::string("expected an array, found ") + Describe(value));
            std::vector<Entry> out;
            for (std::size_t i = 0; i < value.size(); ++i)
                out.push_back({value[i], path + "[" + std::to_string(i) + "]", reader});
            return out;
        }
        // The ordered JSON type keeps members in file order, so animation indices and the order of
        // bone tracks follow the file.
        std::vector<std::pair<std::string, Entry>> Members() const {
            RequireObject();
            std::vector<std::pair<std::string, Entry>> out;
            for (const auto& [key, v] : value.items()) out.emplace_back(key, Entry{v, Path(key), reader});
            return out;
        }
        // Whole numbers are accepted as well. The value is read as a double and then narrowed, so
        // 1e39, which a double holds but a float does not, is caught by the finite test.
        float Float() const {
            if (!value.is_number())
                Fail(std::string("expected a number, found ") + Describe(value));
            const auto v = static_cast<float>(value.get<double>());
            if (!std::isfinite(v))
                Fail("number is out of range");
            return v;
        }
        // A number written with a fraction is refused even when it is whole: 2 passes, 2.0 does
        // not.
        int Int() const {
            if (!value.is_number_integer())
                Fail(std::string("expected an integer, found ") + Describe(value));
            return value.get<int>();
        }
        bool Bool() const {
            if (!value.is_boolean())
                Fail(std::string("expected a boolean, found ") + Describe(value));
            return value.get<bool>();
        }
        std::string String() const {
            if (!value.is_string())
                Fail(std::string("expected a string, found ") + Describe(value));
            return value.get<std::string>();
        }
        // The fallback stands in for an absent key only; a value of the wrong type is still a
        // fault.
        float FloatOr(const std::string& key, float fallback) const {
            const auto m = Optional(key);
            return m ? m->Float() : fallback;
        }
        // Used for sizes and durations, where zero is as wrong as a negative number: the animator
        // wraps its time with fmod by the duration, which has no result for zero.
        float Positive(const std::string& key) const {
            const Entry m = Member(key);
            const float v = m.Float();
            if (v <= 0.f)
                m.Fail("must be above 0, found " + Number(v));
            return v;
        }
    };

    // Gives "frog.json: bones[1].name: must not be empty"; with the root's empty path the middle
    // piece and its colon are left out.
    [[noreturn]] void Fail(const std::string& path, const std::string& fault) const {
        throw SkeletonError(file_ + ": " + (path.empty() ? "" : path + ": ") + fault);
    }
    Entry Root(const Json& v) const { return {v, "", this}; }

    // FindBone sees just the bones already appended, so a parent must stand earlier in the file.
    // That makes each parent index lower than its child's, rules out cycles and lets the animator
    // compose the hierarchy in one pass.
    void ReadBones(const Entry& list, Skeleton& s) const {
        for (const Entry& e : list.Elements()) {
            Skeleton::Bone bone;
            const Entry name = e.Member("name");
            bone.name = name.String();
            if (bone.name.empty())
                name.Fail("must not be empty");
            // Lookups return the first match, so a second bone of the same name could not be
            // reached by parents, animations or slots.
            if (s.FindBone(bone.name) >= 0)
                name.Fail("bone '" + bone.name + "' is named twice");
            if (const auto parent = e.Optional("parent")) {
                const std::string p = parent->String();
                // An empty parent name counts as no parent and leaves the index at -1, a root.
                if (!p.empty()) {
                    bone.parent = s.FindBone(p);
                    if (bone.parent < 0)
                        parent->Fail("unknown bone '" + p + "' (a parent comes before its children)");
                }
            }
            bone.position = {e.FloatOr("x", 0.f), e.FloatOr("y", 0.f)};
            bone.rotation = e.FloatOr("rotation", 0.f);
            bone.scale = {e.FloatOr("scaleX", 1.f), e.FloatOr("scaleY", 1.f)};
            // Appended before its part is read, as the part takes the last index as its bone:
            // after the third bone that is 2.
            s.bones_.push_back(bone);
            if (const auto part = e.Optional("part"))
                s.parts_.push_back(ReadPart(*part, static_cast<int>(s.bones_.size()) - 1));
        }
        if (s.bones_.empty())
            list.Fail("a skeleton needs at least one bone");
    }

    // Serves bones and slots alike. The caller passes the bone index, since a bone's part belongs
    // to the bone around it while a slot names its bone itself.
    Skeleton::Part ReadPart(const Entry& e, int bone) const {
        Skeleton::Part part;
        const Entry sprite = e.Member("sprite");
        part.sprite = sprite.String();
        if (part.sprite.empty())
            sprite.Fail("must not be empty");
        part.size = {e.Positive("width"), e.Positive("height")};
        part.pivot = {e.FloatOr("pivotX", 0.5f), e.FloatOr("pivotY", 0.5f)};
        if (const auto order = e.Optional("drawOrder"))
            part.drawOrder = order->Int();
        part.bone = bone;
        return part;
    }

    void ReadAnimations(const Entry& all, Skeleton& s) const {
        for (const auto& [name, e] : all.Members()) {
            Skeleton::Animation a;
            a.name = name;
            // Read ahead of the tracks, which check their key times against it.
            a.duration = e.Positive("duration");
            if (const auto loop = e.Optional("loop"))
                a.loop = loop->Bool();
            // An empty "bones" object is allowed and gives an animation that holds the rest pose.
            // The entries refer to the JSON tree, not to the temporary Entry that Member returns,
            // so they stay valid through the loop.
            for (const auto& [boneName, channels] : e.Member("bones").Members()) {
                Skeleton::BoneTracks tracks;
                tracks.bone = s.FindBone(boneName);
                if (tracks.bone < 0)
                    channels.Fail("unknown bone '" + boneName + "'");
                // Channels not listed keep an empty track, which the animator takes as "at rest".
                for (const auto& [channel, keys] : channels.Members()) {
                    if (channel == "rotate")
                        tracks.rotate = ReadTrack(keys, a.duration, true);
                    else if (channel == "translate")
                        tracks.translate = ReadTrack(keys, a.duration, false);
                    else if (channel == "scale")
                        tracks.scale = ReadTrack(keys, a.duration, false);
                    else
                        keys.Fail("unknown channel '" + channel + "' (rotate, translate or scale)");
                }
                a.bones.push_back(std::move(tracks));
            }
            s.animations_.push_back(std::move(a));
        }
    }

    // Reads the keys of one channel and ensures they are sorted, within the duration and at least
    // one in number.
    SkeletonTrack ReadTrack(const Entry& list, float duration, bool rotation) const {
        SkeletonTrack track;
        for (const Entry& e : list.Elements()) {
            SkeletonTrack::Key key;
            const Entry time = e.Member("time");
            key.time = time.Float();
            // Both ends are allowed: with a duration of 1, keys at 0 and at 1 pass.
            if (key.time < 0.f || key.time > duration)
                time.Fail("key time " + Number(key.time) + " is outside the animation (0.." +
                          Number(duration) + ")");
            // Only a step back in time fails; two keys may share the same time.
            if (!track.keys.empty() && key.time < track.keys.back().time)
                time.Fail("key time " + Number(key.time) + " comes before the previous key's " +
                          Number(track.keys.back().time) + " (keys are sorted by time)");
            // A rotation has a single number, kept in x with y at 0; the animator reads x alone
            // for it.
            key.value = rotation ? Vec2{e.Member("value").Float(), 0.f}
                                 : Vec2{e.Member("x").Float(), e.Member("y").Float()};
            if (const auto curve = e.Optional("curve")) {
                const std::string c = curve->String();
                if (c == "linear")
                    key.curve = SkeletonTrack::Curve::Linear;
                else if (c == "ease")
                    key.curve = SkeletonTrack::Curve::Ease;
                else if (c == "step")
                    key.curve = SkeletonTrack::Curve::Step;
                else
                    curve->Fail("unknown curve '" + c + "' (linear, ease or step)");
            }
            track.keys.push_back(key);
        }
        // An empty track already means "channel not animated", so an empty list in the file is
        // refused rather than silently taken for that.
        if (track.keys.empty())
            list.Fail("a channel needs at least one key");
        return track;
    }

    // Until Finish merges in the bones' parts, an animation's drawList holds just the slot parts
    // added here.
    void ReadSlots(const Entry& all, Skeleton& s) const {
        for (const auto& [animationName, list] : all.Members()) {
            const int animation = s.FindAnimation(animationName);
            if (animation < 0)
                list.Fail("unknown animation '" + animationName + "'");
            for (const Entry& e : list.Elements()) {
                const Entry boneEntry = e.Member("bone");
                const std::string boneName = boneEntry.String();
                const int bone = s.FindBone(boneName);
                if (bone < 0)
                    boneEntry.Fail("unknown bone '" + boneName + "'");
                // The current size is the index the part gets on the next append: with five parts
                // present, the new one is 5.
                s.animations_[static_cast<std::size_t>(animation)].drawList.push_back(
                    static_cast<int>(s.parts_.size()));
                s.parts_.push_back(ReadPart(e, bone));
            }
        }
    }

    std::string file_;
};

void Skeleton::Finish(std::size_t bonePartCount) {
    // Back to front by drawOrder; equal orders keep file order (bones first, then slots).
    auto byOrder = [this](std::vector<int>& list) {
        // Sorts indices, not the parts themselves, since several draw lists refer to the same
        // parts.
        std::stable_sort(list.begin(), list.end(), [this](int x, int y) {
            return parts_[static_cast<std::size_t>(x)].drawOrder <
                   parts_[static_cast<std::size_t>(y)].drawOrder;
        });
    };
    // Still relative to the parent; the hierarchy is composed by the animator.
    for (Bone& b : bones_) b.restTransform = Affine2::FromParts(b.position, b.rotation, b.scale);
    for (std::size_t i = 0; i < bonePartCount; ++i) restDrawList_.push_back(static_cast<int>(i));
    byOrder(restDrawList_);
    // Bones' parts 0 and 1 with orders 2 and 0 rest as [1, 0]. A slot part 2 of order 0 makes that
    // [1, 0, 2], and the stable sort turns it into [1, 2, 0].
    for (Animation& a : animations_) {
        std::vector<int> list = restDrawList_;
        list.insert(list.end(), a.drawList.begin(), a.drawList.end());
        byOrder(list);
        a.drawList = std::move(list);
        maxTrackCount_ = std::max(maxTrackCount_, a.bones.size());
    }
}

// A plain scan giving the first match. While a file is being read it covers the bones appended so
// far, which ReadBones relies on for parents and duplicates.
int Skeleton::FindBone(const std::string& name) const {
    for (std::size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int Skeleton::FindAnimation(const std::string& name) const {
    for (std::size_t i = 0; i < animations_.size(); ++i)
        if (animations_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

Skeleton Skeleton::Parse(const std::string& text, const std::string& fileName) {
    // Declared outside the try block because the reader's entries refer into this tree until Read
    // returns.
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw SkeletonError(fileName + ": malformed JSON at line " +
                            std::to_string(LineOfByte(text, e.byte)) + ": " + ParseFaultDetail(e.what()));
    }
    return SkeletonReader(fileName).Read(root);
}

Skeleton Skeleton::Load(const std::string& path) {
    const std::filesystem::path fsPath(path);
    const std::string name = fsPath.filename().string();
    // With an error code the filesystem calls do not throw; a failed query counts as "not there"
    // and ends in a SkeletonError like the other faults.
    std::error_code ec;
    if (!std::filesystem::exists(fsPath, ec))
        throw SkeletonError(name + ": file not found (" + path + ")");
    std::ifstream in(fsPath, std::ios::binary);
    // Some platforms let a directory be opened as a stream, so an open stream alone does not prove
    // there is a file to read.
    if (!in || std::filesystem::is_directory(fsPath, ec))
        throw SkeletonError(name + ": cannot be read (" + path + ")");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), name);
}

}  // namespace eng
