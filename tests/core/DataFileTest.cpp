/*
 * Checks how DataFile hands out typed values from JSON and how it words its errors. Parse or Load
 * gives a file, Root gives its top node, and At, Array, Object and Find lead to child nodes that
 * remember their path from the root. That path is what lets a failing getter name the exact entry.
 * Most tests read the same small sample, and Fault turns a thrown DataError into text that can be
 * compared.
 */
#include "core/DataFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

namespace farm {
namespace {

using ::testing::StartsWith;

using Node = DataFile::Node;

// The values are picked to catch mistakes: "whole" is a number without a fraction, the second
// "time" is a string on purpose, and "order" lists z before a, so a reader that sorts its keys
// would be noticed. Changing an entry affects the expected messages further down.
const char* kSample = R"({
  "name": "Lúa mì",
  "count": 3,
  "scale": 1.5,
  "whole": 2,
  "on": true,
  "Data": [ { "time": 30 }, { "time": "30" } ],
  "order": { "z": 1, "a": 2 }
})";

// Gives the message of the thrown DataError, or "no error" when the read succeeds, so that both
// outcomes can be compared as text.
std::string Fault(const std::function<void()>& read) {
    try {
        read();
    } catch (const DataError& e) {
        return e.what();
    }
    return "no error";
}

TEST(DataFileTest, TypedGettersReadValuesAndKeepPaths) {
    const Node root = DataFile::Parse(kSample, "sample.json").Root();
    EXPECT_EQ(root.String("name"), "Lúa mì");
    EXPECT_EQ(root.Int("count"), 3);
    EXPECT_FLOAT_EQ(root.Float("scale"), 1.5f);
    // An integer in the file is accepted where a float is wanted. The reverse is refused, as the
    // FractionForInt case shows.
    EXPECT_FLOAT_EQ(root.Float("whole"), 2.0f);
    EXPECT_TRUE(root.Bool("on"));

    const auto data = root.Array("Data");
    ASSERT_EQ(data.size(), 2u);
    // Paths must come out in the same form whether an element was reached through Array or through
    // At.
    EXPECT_EQ(data[1].At("time").Path(), "Data[1].time");
    EXPECT_EQ(root.At("Data").At(1).Path(), "Data[1]");

    // Object members come back in file order, which layout files rely on.
    const auto members = root.At("order").Object();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].first, "z");
    EXPECT_EQ(members[1].second.Path(), "order.a");
}

TEST(DataFileTest, OptionalGettersFallBackOnlyWhenAbsent) {
    const Node root = DataFile::Parse(kSample, "sample.json").Root();
    EXPECT_EQ(root.IntOr("absent", 7), 7);
    EXPECT_EQ(root.IntOr("count", 7), 3);
    EXPECT_FLOAT_EQ(root.FloatOr("absent", 0.25f), 0.25f);
    EXPECT_EQ(root.StringOr("absent", "x"), "x");
    EXPECT_FALSE(root.BoolOr("absent", false));
    EXPECT_FALSE(root.Find("absent").has_value());
    EXPECT_TRUE(root.Has("count"));
    // A present value of the wrong type is an authoring fault, not a reason to use the default.
    EXPECT_EQ(Fault([&] { root.IntOr("name", 7); }),
              "sample.json: name: expected an integer, found a string");
}

// One faulty read, applied to the root of the sample, with the complete message it must produce.
struct FaultCase {
    const char* name;
    std::function<void(const Node&)> read;
    const char* message;
};

class DataFileFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(DataFileFaultTest, NamesFileEntryAndFault) {
    const Node root = DataFile::Parse(kSample, "sample.json").Root();
    EXPECT_EQ(Fault([&] { GetParam().read(root); }), GetParam().message);
}

// A missing entry is named by the path that was asked for, so At(2) on a list of two reports
// Data[2]. In MemberOfArray the path stops at Data, because the fault lies in the container not
// being an object, and "time" is never looked up.
INSTANTIATE_TEST_SUITE_P(
    Faults, DataFileFaultTest,
    ::testing::Values(FaultCase{"MissingMember", [](const Node& r) { r.Array("Data")[0].Int("grow"); },
                                "sample.json: Data[0].grow: missing"},
                      FaultCase{"MissingElement", [](const Node& r) { r.At("Data").At(2); },
                                "sample.json: Data[2]: missing"},
                      FaultCase{"StringForInt", [](const Node& r) { r.At("Data").At(1).Int("time"); },
                                "sample.json: Data[1].time: expected an integer, found a string"},
                      FaultCase{"FractionForInt", [](const Node& r) { r.Int("scale"); },
                                "sample.json: scale: expected an integer, found a fractional number"},
                      FaultCase{"IntForBool", [](const Node& r) { r.Bool("count"); },
                                "sample.json: count: expected a boolean, found an integer"},
                      FaultCase{"BoolForString", [](const Node& r) { r.String("on"); },
                                "sample.json: on: expected a string, found a boolean"},
                      FaultCase{"StringForFloat", [](const Node& r) { r.Float("name"); },
                                "sample.json: name: expected a number, found a string"},
                      FaultCase{"ObjectForArray", [](const Node& r) { r.Array("order"); },
                                "sample.json: order: expected an array, found an object"},
                      FaultCase{"MemberOfArray", [](const Node& r) { r.At("Data").Int("time"); },
                                "sample.json: Data: expected an object, found an array"},
                      FaultCase{"BelowMinimum", [](const Node& r) { r.At("count").IntAtLeast(4); },
                                "sample.json: count: must be >= 4, found 3"},
                      FaultCase{"OutOfRange", [](const Node& r) { r.At("count").IntInRange(1, 2); },
                                "sample.json: count: must be between 1 and 2, found 3"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(DataFileTest, IntegersBeyondIntRangeAreRejected) {
    // Both numbers lie outside the 32-bit int range of -2147483648 to 2147483647. The message has
    // to show them unchanged, so the range must be checked before the value is narrowed.
    const Node root = DataFile::Parse(R"({"big": 3000000000, "low": -3000000000})", "n.json").Root();
    EXPECT_EQ(Fault([&] { root.Int("big"); }), "n.json: big: integer 3000000000 is out of range");
    EXPECT_EQ(Fault([&] { root.Int("low"); }), "n.json: low: integer -3000000000 is out of range");
}

TEST(DataFileTest, MalformedJsonNamesTheLine) {
    const std::string text = "{\n  \"a\": 1,\n  \"b\": \n}\n";
    EXPECT_THAT(Fault([&] { DataFile::Parse(text, "bad.json"); }),
                StartsWith("bad.json: malformed JSON at line 4: syntax error"));
    EXPECT_THAT(Fault([&] { DataFile::Parse("", "empty.json"); }),
                StartsWith("empty.json: malformed JSON at line 1: "));
}

TEST(DataFileTest, LoadReadsFilesAndReportsMissingOnes) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("fh_datafile_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "layout.json";
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before Load opens the file.
    std::ofstream(path) << R"({"cells": [1, 2, 3]})";

    const DataFile file = DataFile::Load(path.string());
    // The directory is dropped, which keeps messages the same wherever the data folder lies.
    EXPECT_EQ(file.FileName(), "layout.json");
    EXPECT_EQ(file.Root().At("cells").Size(), 3u);

    EXPECT_THAT(Fault([&] { DataFile::Load((dir / "nope.json").string()); }),
                StartsWith("nope.json: file not found"));
    std::filesystem::remove_all(dir);
}

TEST(DataFileTest, NodesOutliveTheirFile) {
    // The DataFile is a temporary that is gone after this line. The node must therefore keep its
    // data and file name alive itself; a bare pointer into the file would dangle in the reads
    // below.
    const Node node = DataFile::Parse(kSample, "sample.json").Root().At("Data").At(0);
    EXPECT_EQ(node.Int("time"), 30);
    EXPECT_EQ(node.FileName(), "sample.json");
}

}  // namespace
}  // namespace farm
