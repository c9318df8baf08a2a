#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "document/macro_document.h"

namespace vo {
namespace {

using Rows = MacroDocument::Rows;

// Records as their JSON text, so member order and unknown members count.
std::vector<std::string> texts(const MacroDocument& doc) {
    std::vector<std::string> out;
    for (const auto& e : doc.timeline().copy_all()) out.push_back(e.to_json().dump());
    return out;
}

MacroEvent odd_record(double time) {
    // Unknown members and another member order: kept as it was read.
    return MacroEvent::from_json(
        Json::parse(R"({"time": )" + std::to_string(time) +
                    R"(, "type": "mouse_move", "y": 2, "x": 1, "note": [1, "a"]})"));
}

EventList sample() {
    EventList list;
    list.push_back(MacroEvent::click(0.5, 10, 20, "left", true));
    list.push_back(odd_record(1.0));
    list.push_back(MacroEvent::key(EventType::KeyPress, 1.5, "ç"));
    list.push_back(MacroEvent::move(2.25, 5, 6));
    list.push_back(MacroEvent::key(EventType::KeyRelease, 3.0, "Key.esc"));
    return list;
}

struct EditCase {
    const char* name;
    std::function<bool(MacroDocument&)> edit;
    Rows selected_before;
    Rows selected_after;
    // Out of time order to begin with, so that a sort reorders more than one record.
    bool unsorted = false;
};

class DocumentEdits : public testing::TestWithParam<EditCase> {};

TEST_P(DocumentEdits, UndoAndRedoRestoreTheRecordsTheSelectionAndTheSavedState) {
    const EditCase& c = GetParam();
    MacroDocument doc;
    EventList start = sample();
    if (c.unsorted) std::swap(start[0], start[3]);
    doc.open(std::move(start), "a.json");
    const auto before = texts(doc);
    ASSERT_FALSE(doc.dirty());

    ASSERT_TRUE(c.edit(doc));
    const auto after = texts(doc);
    const bool replaced_file = doc.file() != std::filesystem::path("a.json");
    EXPECT_NE(after, before);
    EXPECT_EQ(doc.selection(), c.selected_after);

    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(doc.undo(), c.selected_before);
        EXPECT_EQ(texts(doc), before);
        EXPECT_FALSE(doc.dirty()) << "back at the saved state";
        EXPECT_EQ(doc.file(), std::filesystem::path("a.json"));
        ASSERT_EQ(doc.redo(), c.selected_after);
        EXPECT_EQ(texts(doc), after);
        EXPECT_EQ(doc.dirty(), !replaced_file);
    }
    EXPECT_FALSE(doc.redo());
}

const EditCase kEdits[] = {
    {"AppendSorted",
     [](MacroDocument& d) {
         d.append(MacroEvent::move(1.5, 7, 7), {2});
         return true;
     },
     {2},
     {}},
    {"AppendIntoUnsortedList",
     [](MacroDocument& d) {
         d.append(MacroEvent::move(0.1, 7, 7), {0, 1});
         return true;
     },
     {0, 1},
     {},
     true},
    {"ReplaceMovesTheRecordInTime",
     [](MacroDocument& d) { return d.replace(0, MacroEvent::move(2.5, 8, 8), {0}); },
     {0},
     {}},
    {"ReplaceKeepsTheOthersWhenTimesTie",
     [](MacroDocument& d) { return d.replace(3, MacroEvent::move(1.0, 8, 8), {3}); },
     {3},
     {}},
    {"ReplaceInUnsortedList",
     [](MacroDocument& d) { return d.replace(1, MacroEvent::move(9.0, 8, 8), {1}); },
     {1},
     {},
     true},
    {"EraseSeveral",
     [](MacroDocument& d) {
         return d.erase({4, 1, 1, 99});
     },
     {1, 4},
     {}},
    {"EraseAll",
     [](MacroDocument& d) {
         return d.erase({0, 1, 2, 3, 4});
     },
     {0, 1, 2, 3, 4},
     {}},
    {"DuplicateTheOddRecord",
     [](MacroDocument& d) {
         return d.duplicate(1, {1, 3});
     },
     {1, 3},
     {2}},
    {"MoveUp", [](MacroDocument& d) { return d.move(4, -1, {4}); }, {4}, {3}},
    {"MoveDown", [](MacroDocument& d) { return d.move(0, +1, {0}); }, {0}, {1}},
    {"Clear", [](MacroDocument& d) { return d.clear({2}); }, {2}, {}},
    {"New",
     [](MacroDocument& d) {
         d.start_new({1});
         return true;
     },
     {1},
     {}},
    {"OpenAnother",
     [](MacroDocument& d) {
         EventList other;
         other.push_back(MacroEvent::move(0.0, 1, 1));
         d.open(std::move(other), "b.json", {0});
         return true;
     },
     {0},
     {}},
    {"Recording",
     [](MacroDocument& d) {
         d.start_recording([&d] { d.timeline().append(MacroEvent::move(0.1, 4, 4)); }, {3});
         d.finish_recording();
         return true;
     },
     {3},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Table, DocumentEdits, testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

// Keeps a copy of the records from what the document tells, as the list model does.
class Mirror : public DocumentObserver {
public:
    explicit Mirror(MacroDocument& doc) : doc_(doc), rows_(texts(doc)) { doc.add_observer(*this); }
    ~Mirror() { doc_.remove_observer(*this); }

    void rows_inserted(const Rows& rows) override {
        ++calls;
        for (const auto& run : rows.ranges())
            for (std::size_t i = run.first; i < run.last; ++i)
                rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(i), text_at(i));
    }
    void rows_removed(const Rows& rows) override {
        ++calls;
        const auto& runs = rows.ranges();
        for (auto run = runs.rbegin(); run != runs.rend(); ++run)
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(run->first),
                        rows_.begin() + static_cast<std::ptrdiff_t>(run->last));
    }
    void rows_changed(std::size_t first, std::size_t last) override {
        ++calls;
        for (std::size_t i = first; i < last; ++i) rows_.at(i) = text_at(i);
    }
    void list_reset() override {
        ++calls;
        ++resets;
        rows_ = texts(doc_);
    }
    void state_changed() override { ++states; }

    const std::vector<std::string>& rows() const { return rows_; }
    int calls = 0, resets = 0, states = 0;

private:
    std::string text_at(std::size_t i) const { return doc_.timeline().at(i)->to_json().dump(); }

    MacroDocument& doc_;
    std::vector<std::string> rows_;
};

TEST_P(DocumentEdits, ObserversAreToldEnoughToFollowEveryStep) {
    const EditCase& c = GetParam();
    MacroDocument doc;
    EventList start = sample();
    if (c.unsorted) std::swap(start[0], start[3]);
    doc.open(std::move(start), "a.json");
    Mirror mirror(doc);
    ASSERT_TRUE(c.edit(doc));
    EXPECT_EQ(mirror.rows(), texts(doc));
    EXPECT_GT(mirror.states, 0);
    for (int round = 0; round < 2; ++round) {
        const int states = mirror.states;
        ASSERT_TRUE(doc.undo());
        EXPECT_EQ(mirror.rows(), texts(doc)) << "undo " << round;
        ASSERT_TRUE(doc.redo());
        EXPECT_EQ(mirror.rows(), texts(doc)) << "redo " << round;
        EXPECT_EQ(mirror.states, states + 2);
    }
    // Only another list altogether is told as a reset.
    const std::string name = c.name;
    const bool whole =
        name == "Clear" || name == "New" || name == "OpenAnother" || name == "Recording";
    EXPECT_EQ(mirror.resets > 0, whole);
}

// A recording is told once, when it ends; what its listeners append meanwhile is not.
TEST(MacroDocument, ARecordingIsToldWhenItEnds) {
    MacroDocument doc;
    doc.open(sample(), "a.json");
    Mirror mirror(doc);
    ASSERT_TRUE(
        doc.start_recording([&doc] { doc.timeline().append(MacroEvent::move(0.1, 1, 1)); }));
    doc.timeline().append(MacroEvent::move(0.2, 2, 2));
    EXPECT_EQ(mirror.calls, 0);
    EXPECT_EQ(mirror.rows().size(), 5u);
    doc.finish_recording();
    EXPECT_EQ(mirror.resets, 1);
    EXPECT_EQ(mirror.rows(), texts(doc));
    EXPECT_EQ(mirror.rows().size(), 2u);
    EXPECT_TRUE(doc.dirty());
}

// A recording that cannot start: the very list it took out comes back, nothing is kept in the
// history and nobody is told; a later recording starts.
TEST(MacroDocument, ARecordingThatCannotStartLeavesTheDocumentAsItWas) {
    MacroDocument doc;
    doc.open(sample(), "a.json");
    doc.erase({0});
    const Timeline::ListRef list = doc.timeline().current();
    const auto steps = doc.history().steps();
    const auto revision = doc.history().revision();
    Mirror mirror(doc);
    bool ran = false;
    EXPECT_THROW(doc.start_recording(
                     [&] {
                         ran = true;
                         EXPECT_EQ(doc.timeline().size(), 0u) << "a fresh list while starting";
                         throw std::runtime_error("no listener");
                     },
                     {1}),
                 std::runtime_error);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(doc.recording());
    EXPECT_EQ(doc.timeline().current(), list);
    EXPECT_EQ(doc.history().steps(), steps);
    EXPECT_EQ(doc.history().revision(), revision);
    EXPECT_TRUE(doc.dirty());
    EXPECT_EQ(mirror.calls + mirror.states, 0);
    ASSERT_TRUE(doc.undo());  // the erase, as before
    EXPECT_EQ(doc.timeline().size(), 5u);

    ASSERT_TRUE(doc.start_recording([] {}));
    EXPECT_FALSE(doc.start_recording([] { ADD_FAILURE() << "a second start while recording"; }));
    doc.finish_recording();
    EXPECT_EQ(doc.timeline().size(), 0u);
}

TEST(MacroDocument, EditsThatDoNotApplyLeaveNoStep) {
    MacroDocument doc;
    doc.open(sample(), "a.json");
    const auto steps = doc.history().steps();
    EXPECT_FALSE(doc.erase({5, 7}));
    EXPECT_FALSE(doc.duplicate(5));
    EXPECT_FALSE(doc.move(0, -1));
    EXPECT_FALSE(doc.move(4, +1));
    EXPECT_FALSE(doc.replace(5, MacroEvent::move(1, 1, 1)));
    doc.start_new();
    EXPECT_FALSE(doc.clear());
    EXPECT_EQ(doc.history().steps(), steps + 1);
    EXPECT_FALSE(doc.dirty());
}

TEST(MacroDocument, SavedPointsFollowSavesUndoAndOpen) {
    MacroDocument doc;
    doc.append(MacroEvent::move(1.0, 1, 1));  // rev 1, dirty
    EXPECT_TRUE(doc.dirty());
    doc.saved_to("a.json", doc.history().revision());  // saved at 1
    doc.append(MacroEvent::move(2.0, 2, 2));           // 2
    doc.undo();
    EXPECT_FALSE(doc.dirty());
    doc.undo();  // 0: before the saved state
    EXPECT_TRUE(doc.dirty());
    doc.redo();
    EXPECT_FALSE(doc.dirty());

    // Opening another file: it stands saved, and undoing it brings back the first file and
    // its unsaved change.
    doc.append(MacroEvent::move(3.0, 3, 3));
    EventList b;
    b.push_back(MacroEvent::move(0.0, 9, 9));
    doc.open(std::move(b), "b.json");
    EXPECT_FALSE(doc.dirty());
    doc.duplicate(0);
    doc.saved_to("b.json", doc.history().revision());  // b.json saved with two records
    doc.undo();
    EXPECT_TRUE(doc.dirty());
    doc.undo();  // the open
    EXPECT_EQ(doc.file(), std::filesystem::path("a.json"));
    EXPECT_TRUE(doc.dirty());
    EXPECT_EQ(doc.timeline().size(), 2u);
    doc.undo();
    EXPECT_FALSE(doc.dirty());
    doc.redo();
    doc.redo();  // the open again: b.json as opened, which is no longer what was saved
    EXPECT_EQ(doc.file(), std::filesystem::path("b.json"));
    EXPECT_TRUE(doc.dirty());
    doc.redo();
    EXPECT_FALSE(doc.dirty());
}

TEST(MacroDocument, ANewEditAfterUndoDropsTheRedoStepsAndTheirSavedPoint) {
    MacroDocument doc;
    doc.append(MacroEvent::move(1.0, 1, 1));
    doc.append(MacroEvent::move(2.0, 2, 2));
    doc.saved_to("a.json", doc.history().revision());
    doc.undo();
    doc.append(MacroEvent::move(5.0, 5, 5));  // the same revision number, another state
    EXPECT_TRUE(doc.dirty());
    EXPECT_FALSE(doc.can_redo());
    EXPECT_EQ(doc.timeline().at(1)->x(), 5);
}

TEST(MacroDocument, UndoOfAReplacementPutsBackTheVeryListAndNoOldEditTouchesTheNewOne) {
    MacroDocument doc;
    doc.open(sample(), "a.json");
    doc.erase({0});
    const Timeline::ListRef edited = doc.timeline().current();
    EventList b;
    b.push_back(MacroEvent::move(0.0, 9, 9));
    doc.open(std::move(b), "b.json");
    ASSERT_TRUE(doc.undo());  // undoes the open, not the erase
    EXPECT_EQ(doc.timeline().current(), edited);
    EXPECT_EQ(doc.timeline().size(), 4u);
}

TEST(MacroDocument, UndoAndRedoDoNothingDuringARecording) {
    MacroDocument doc;
    doc.append(MacroEvent::move(1.0, 1, 1));
    ASSERT_TRUE(doc.start_recording([] {}));
    EXPECT_FALSE(doc.can_undo());
    EXPECT_FALSE(doc.undo());
    EXPECT_EQ(doc.timeline().size(), 0u);
    doc.finish_recording();  // an empty recording still changes the document
    EXPECT_TRUE(doc.dirty());
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.timeline().size(), 1u);
}

EventList many(std::size_t n) {
    EventList list;
    list.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        list.push_back(MacroEvent::move(static_cast<double>(i), static_cast<int>(i), 0));
    return list;
}

TEST(MacroDocument, TheHistoryStaysWithinItsBudget) {
    const std::size_t budget = 64 * 1024;
    MacroDocument doc(budget);
    doc.open(many(1000), "a.json");
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(doc.move(10, +1));
    EXPECT_LE(doc.history().bytes(), budget);
    EXPECT_GT(doc.history().steps(), 100u) << "a small step costs little";
    EXPECT_LT(doc.history().steps(), 1000u);
    ASSERT_TRUE(doc.undo());
    ASSERT_TRUE(doc.redo());
}

// A step that only takes over the records the list had (deleting every row, clearing, opening
// or recording over it) is kept however big it is: it holds nothing the document did not hold
// already. The older steps go to make room.
struct BigStepCase {
    const char* name;
    std::function<bool(MacroDocument&)> edit;
};

class BigStep : public testing::TestWithParam<BigStepCase> {};

TEST_P(BigStep, StaysUndoableWhenItHoldsOnlyRecordsTheListHad) {
    const std::size_t budget = 64 * 1024;
    MacroDocument doc(budget);
    doc.open(many(2000), "a.json");  // some 150 KB of records: more than the whole budget
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(doc.move(10, +1));
    const auto before = texts(doc);

    ASSERT_TRUE(GetParam().edit(doc));
    const auto after = texts(doc);
    ASSERT_NE(after, before);
    EXPECT_EQ(doc.history().steps(), 1u) << "the older steps made room";
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(doc.undo());
        ASSERT_EQ(texts(doc), before);
        EXPECT_LE(doc.history().bytes(), budget) << "emptied slots are not kept past the budget";
        ASSERT_TRUE(doc.redo());
        ASSERT_EQ(texts(doc), after);
    }
    // Once a newer step is made, the big one goes too.
    doc.append(MacroEvent::move(5000.0, 1, 1));
    EXPECT_LE(doc.history().bytes(), budget);
    ASSERT_TRUE(doc.undo());
    EXPECT_FALSE(doc.undo());
}

std::vector<std::size_t> first_rows(std::size_t n) {
    std::vector<std::size_t> rows(n);
    for (std::size_t i = 0; i < n; ++i) rows[i] = i;
    return rows;
}

const BigStepCase kBigSteps[] = {
    {"DeleteEveryRow", [](MacroDocument& d) { return d.erase(first_rows(2000)); }},
    {"DeleteAllButAFew", [](MacroDocument& d) { return d.erase(first_rows(1900)); }},
    {"Clear", [](MacroDocument& d) { return d.clear(); }},
    {"OpenAnother",
     [](MacroDocument& d) {
         d.open(many(3), "b.json");
         return true;
     }},
    {"RecordOverIt",
     [](MacroDocument& d) {
         d.start_recording([&d] { d.timeline().append(MacroEvent::move(0.1, 4, 4)); });
         d.finish_recording();
         return true;
     }},
};

// Half of a long list: the records that go need slots of their own, more than the whole budget.
// Such a delete is said beforehand not to be undoable; once done, no older step is kept either.
TEST(MacroDocument, ADeleteThatNeedsMoreThanTheBudgetForItselfIsNotKept) {
    MacroDocument doc(800 * sizeof(MacroEvent));
    doc.open(many(2000), "a.json");
    EXPECT_TRUE(doc.erase_undoable(first_rows(500)));
    EXPECT_TRUE(doc.erase_undoable(first_rows(1900)));  // the 100 that stay move instead
    EXPECT_TRUE(doc.erase_undoable(first_rows(2000)));
    EXPECT_FALSE(doc.erase_undoable(first_rows(1000)));
    ASSERT_TRUE(doc.move(0, +1));

    ASSERT_TRUE(doc.erase(first_rows(1000)));
    EXPECT_EQ(doc.timeline().size(), 1000u);
    EXPECT_EQ(doc.history().steps(), 0u);
    EXPECT_FALSE(doc.undo());
    EXPECT_TRUE(doc.dirty());
}

INSTANTIATE_TEST_SUITE_P(Table, BigStep, testing::ValuesIn(kBigSteps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MacroDocument, UndoOfALargeDeleteRestoresEveryRecordInPlace) {
    MacroDocument doc;
    doc.open(many(10000), "a.json");
    std::vector<std::size_t> every_third;
    for (std::size_t i = 0; i < 10000; i += 3) every_third.push_back(i);
    ASSERT_TRUE(doc.erase(every_third));
    EXPECT_EQ(doc.timeline().size(), 10000u - every_third.size());
    EXPECT_EQ(doc.timeline().at(0)->x(), 1);
    ASSERT_EQ(doc.undo(), every_third);
    for (std::size_t i = 0; i < 10000; i += 997) EXPECT_EQ(doc.timeline().at(i)->x(), int(i));
    EXPECT_EQ(doc.timeline().size(), 10000u);
}

// Record i has its own key text: a record left moved-from shows as an empty one.
EventList keyed(std::size_t n) {
    EventList list;
    list.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        list.push_back(
            MacroEvent::key(EventType::KeyPress, static_cast<double>(i), "k" + std::to_string(i)));
    return list;
}

// Runs of rows, some big enough to move on several threads, deleted and brought back.
struct BlockCase {
    const char* name;
    std::vector<std::pair<std::size_t, std::size_t>> runs;  // [first, last), may pass the end
};

class BlockDelete : public testing::TestWithParam<BlockCase> {};

// Undo puts back the very records, in place, with the selection the delete was made from; redo
// takes them out again; each as many times as asked.
TEST_P(BlockDelete, UndoAndRedoRestoreTheRecordsInPlaceAndTheSelection) {
    const std::size_t n = 1'000'000;
    MacroDocument doc;
    doc.open(keyed(n), "a.json");
    Rows selected;
    std::vector<bool> gone(n, false);
    for (const auto& [first, last] : GetParam().runs) {
        selected.add(first, last);
        for (std::size_t i = first; i < last && i < n; ++i) gone[i] = true;
    }
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < n; ++i)
        if (!gone[i]) kept.push_back("k" + std::to_string(i));
    Rows expected = selected;
    expected.clip(n);

    ASSERT_TRUE(doc.erase(selected));
    const auto check_after = [&] {
        const EventList after = doc.timeline().copy_all();
        ASSERT_EQ(after.size(), kept.size());
        for (std::size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(after[i].text(), kept[i]) << i;
    };
    check_after();
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(doc.undo(), expected);
        const EventList back = doc.timeline().copy_all();
        ASSERT_EQ(back.size(), n);
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(back[i].text(), "k" + std::to_string(i)) << i;
        ASSERT_TRUE(doc.redo());
        check_after();
    }
}

const BlockCase kBlocks[] = {
    {"ScatteredBlockAndTheEnd", {{3, 4}, {200'000, 600'000}, {999'000, 1'000'050}}},
    {"BlockLongerThanWhatFollows", {{400'000, 900'000}}},
    {"BlockAtTheStart", {{0, 300'000}}},
    {"TwoBlocksAndASmallTail", {{100'000, 250'000}, {500'000, 990'000}}},
    {"Everything", {{0, 1'000'000}}},
};

INSTANTIATE_TEST_SUITE_P(Table, BlockDelete, testing::ValuesIn(kBlocks),
                         [](const auto& info) { return std::string(info.param.name); });

// However many records a delete takes out, it is told as its runs, and so is its undo.
TEST(MacroDocument, ADeleteIsToldAsItsRuns) {
    struct Calls : DocumentObserver {
        std::vector<Rows> inserted, removed;
        int others = 0;
        void rows_inserted(const Rows& rows) override { inserted.push_back(rows); }
        void rows_removed(const Rows& rows) override { removed.push_back(rows); }
        void rows_changed(std::size_t, std::size_t) override { ++others; }
        void list_reset() override { ++others; }
        void state_changed() override {}
    } calls;
    MacroDocument doc;
    doc.open(many(100'000), "a.json");
    doc.add_observer(calls);
    Rows runs;
    runs.add(3, 4);
    runs.add(10'000, 60'000);
    runs.add(99'000, 100'000);
    ASSERT_TRUE(doc.erase(runs));
    ASSERT_TRUE(doc.undo());
    doc.remove_observer(calls);
    ASSERT_TRUE(doc.redo());  // no longer told
    EXPECT_EQ(calls.removed, std::vector<Rows>{runs});
    EXPECT_EQ(calls.inserted, std::vector<Rows>{runs});
    EXPECT_EQ(calls.others, 0);
}

}  // namespace
}  // namespace vo
