#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QTest>
#include <string>
#include <vector>

#include "app_harness.h"
#include "ui/palette.h"

namespace {

using vo::MacroApp;
using vo::MacroEvent;
using vo::test::AppHarness;
using vo::test::qpath;
using vo::test::read_text;
using vo::test::status_color;
using vo::test::status_text;
using vo::test::write_text;
using Kind = vo::test::ScriptedPrompts::Kind;

class Documents : public ::testing::Test {
protected:
    void SetUp() override {
        app = h.start();
        ASSERT_TRUE(h.wait_ready());
    }
    void add_two() {
        app->events.append(MacroEvent::click(0.5, 10, 20, "left", true));
        app->events.append(MacroEvent::key(vo::EventType::KeyPress, 1.25, "ç"));
        app->document().mark_modified();
    }

    AppHarness h;
    MacroApp* app = nullptr;
};

TEST_F(Documents, SaveAsWritesTheFileAndTheHeaderLosesItsDot) {
    add_two();
    EXPECT_EQ(app->header_texts().first, QStringLiteral("Macro sem título •"));
    const auto target = h.file("novo.json");
    h.prompts->save_answers.push_back(qpath(target));

    app->save_macro_as();

    ASSERT_TRUE(h.wait_files());

    const auto dialogs = h.prompts->calls_of(Kind::SavePath);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].text, QStringLiteral("Vantorix Macro (*.json)"));
    EXPECT_EQ(dialogs[0].default_suffix, QStringLiteral("json"));
    EXPECT_EQ(app->current_file(), target);
    EXPECT_FALSE(app->dirty());
    EXPECT_EQ(app->header_texts(),
              std::make_pair(QStringLiteral("novo.json"), QStringLiteral("2 eventos • 1.25 s")));
    EXPECT_EQ(status_text(*app), QStringLiteral("Salvo: novo.json"));
    EXPECT_EQ(status_color(*app), vo::ui::ACCENT);
    const std::string text = read_text(target);
    EXPECT_EQ(
        text.rfind(
            "{\n  \"app\": \"Vantorix Ostrelo Pro\",\n  \"version\": \"3.0\",\n  \"events\": [", 0),
        0u);
    EXPECT_NE(text.find("\"key\": \"ç\""), std::string::npos);
}

// Started from the Start menu, the working folder is wherever the shortcut says (once the install
// folder, where a user cannot write): the first dialog starts in the user's Documents, the next
// ones where the last file was opened or saved.
TEST_F(Documents, DialogsStartInDocumentsThenWhereTheLastFileWas) {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QDir(documents).exists()) documents = QDir::homePath();
    ASSERT_NE(QDir(documents).absolutePath(), QDir::currentPath()) << "run the test elsewhere";
    const auto opened = h.file("abertos/um.json");
    const auto saved = h.file("salvos/dois.json");
    std::filesystem::create_directories(opened.parent_path());
    std::filesystem::create_directories(saved.parent_path());
    write_text(opened, R"({"events": [{"type": "mouse_move", "time": 0.5, "x": 1, "y": 2}]})");

    h.prompts->open_answers = {std::nullopt, qpath(opened)};
    app->load_macro();  // cancelled: still nothing opened
    app->load_macro();
    ASSERT_TRUE(h.wait_files());
    h.prompts->save_answers = {qpath(saved)};
    app->save_macro_as();
    ASSERT_TRUE(h.wait_files());
    ASSERT_EQ(app->current_file(), saved);
    app->load_macro();
    app->save_macro_as();

    auto same_form = [](const QString& dir) {
        return QDir::cleanPath(QDir::fromNativeSeparators(dir));
    };
    std::vector<QString> dirs;
    for (const auto& call : h.prompts->calls)
        if (call.kind == Kind::OpenPath || call.kind == Kind::SavePath)
            dirs.push_back(same_form(call.dir));
    const QString first = same_form(documents);
    const QString after_open = same_form(qpath(opened.parent_path()));
    const QString after_save = same_form(qpath(saved.parent_path()));
    const std::vector<QString> expected{first, first, after_open, after_save, after_save};
    EXPECT_EQ(dirs, expected);
}

TEST_F(Documents, SaveOfAnEmptyTimelineSaysThereIsNothingToSave) {
    app->document().mark_modified();
    app->save_macro();  // no file yet: goes to "save as"
    const auto infos = h.prompts->calls_of(Kind::Info);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].title, QStringLiteral("Salvar"));
    EXPECT_EQ(infos[0].text, QStringLiteral("Não há eventos para salvar."));
    EXPECT_TRUE(h.prompts->calls_of(Kind::SavePath).empty());
    EXPECT_TRUE(app->dirty());
    EXPECT_FALSE(app->current_file());
}

TEST_F(Documents, CancelledSaveDialogChangesNothing) {
    add_two();
    h.prompts->save_answers.push_back(std::nullopt);
    app->save_macro_as();
    ASSERT_TRUE(h.wait_files());
    EXPECT_TRUE(app->dirty());
    EXPECT_FALSE(app->current_file());
    EXPECT_TRUE(h.prompts->calls_of(Kind::Error).empty());
}

// The chosen name is kept even when the write fails; the macro stays dirty.
TEST_F(Documents, WriteErrorKeepsDirtyAndTakesTheChosenPath) {
    add_two();
    const auto target = h.file("no-such-folder/x.json");
    h.prompts->save_answers.push_back(qpath(target));
    app->save_macro_as();
    ASSERT_TRUE(h.wait_files());
    const auto errors = h.prompts->calls_of(Kind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, QStringLiteral("Erro ao salvar"));
    EXPECT_FALSE(errors[0].text.isEmpty());
    EXPECT_TRUE(app->dirty());
    EXPECT_EQ(app->current_file(), target);
    EXPECT_EQ(app->header_texts().first, QStringLiteral("x.json •"));
    EXPECT_EQ(status_text(*app), QStringLiteral("Erro ao salvar: x.json"));
    EXPECT_EQ(status_color(*app), vo::ui::DANGER);
}

TEST_F(Documents, ArrayShapedFileOpensAndIsSavedBackAsAnObject) {
    const auto path = h.file("lista.json");
    write_text(path, R"([{"type": "mouse_move", "time": 0.5, "x": 1, "y": 2},
                        {"type": "key_press", "time": 0.75, "key": "a", "extra": [1, 2]}])");
    h.prompts->open_answers.push_back(qpath(path));

    app->load_macro();

    ASSERT_TRUE(h.wait_files());

    const auto dialogs = h.prompts->calls_of(Kind::OpenPath);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].text, QStringLiteral("Vantorix Macro (*.json);;Todos os arquivos (*.*)"));
    EXPECT_EQ(app->events.size(), 2u);
    EXPECT_EQ(app->current_file(), path);
    EXPECT_FALSE(app->dirty());
    EXPECT_EQ(status_text(*app), QStringLiteral("Carregado: lista.json  (2 eventos)"));
    EXPECT_EQ(status_color(*app), vo::ui::ACCENT);

    app->save_macro();

    ASSERT_TRUE(h.wait_files());
    const std::string text = read_text(path);
    EXPECT_EQ(text.rfind("{\n  \"app\": \"Vantorix Ostrelo Pro\"", 0), 0u);
    EXPECT_NE(text.find("\"extra\""), std::string::npos);  // unknown members survive
    EXPECT_TRUE(h.prompts->calls_of(Kind::SavePath).empty());
}

TEST_F(Documents, FailedOpenKeepsTimelineFileAndDirtyFlag) {
    add_two();
    const auto previous = h.file("antes.json");
    app->document().name_file(previous);
    const auto bad = h.file("ruim.json");
    for (const char* content :
         {"{ not json", R"({"events": [{"type": "mouse_click", "time": 1.0}]})", R"("texto")"}) {
        write_text(bad, content);
        h.prompts->yes_no_answers.push_back(true);  // discard the unsaved changes
        h.prompts->open_answers.push_back(qpath(bad));
        app->load_macro();
        ASSERT_TRUE(h.wait_files());
        EXPECT_EQ(app->events.size(), 2u) << content;
        EXPECT_EQ(app->current_file(), previous) << content;
        EXPECT_TRUE(app->dirty()) << content;
    }
    const auto errors = h.prompts->calls_of(Kind::Error);
    ASSERT_EQ(errors.size(), 3u);
    for (const auto& e : errors) {
        EXPECT_EQ(e.title, QStringLiteral("Erro ao abrir"));
        EXPECT_FALSE(e.text.isEmpty());
    }
    // A file that is not there at all.
    h.prompts->yes_no_answers.push_back(true);
    h.prompts->open_answers.push_back(qpath(h.file("sumiu.json")));
    app->load_macro();
    ASSERT_TRUE(h.wait_files());
    EXPECT_EQ(h.prompts->calls_of(Kind::Error).size(), 4u);
    EXPECT_EQ(app->events.size(), 2u);
}

TEST_F(Documents, UnsavedChangesAreOnlyDiscardedOnYes) {
    add_two();
    h.prompts->yes_no_answers = {false, false};
    app->load_macro();
    ASSERT_TRUE(h.wait_files());
    app->new_macro();
    const auto questions = h.prompts->calls_of(Kind::YesNo);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].title, QStringLiteral("Abrir"));
    EXPECT_EQ(questions[1].title, QStringLiteral("Novo macro"));
    EXPECT_EQ(questions[1].text, QStringLiteral("Descartar alterações não salvas?"));
    EXPECT_TRUE(h.prompts->calls_of(Kind::OpenPath).empty());
    EXPECT_EQ(app->events.size(), 2u);

    h.prompts->yes_no_answers = {true};
    app->document().name_file(h.file("a.json"));
    app->new_macro();
    EXPECT_EQ(app->events.size(), 0u);
    EXPECT_FALSE(app->current_file());
    EXPECT_FALSE(app->dirty());
    EXPECT_EQ(status_text(*app), QStringLiteral("Novo macro criado."));
    EXPECT_EQ(status_color(*app), vo::ui::TXT_MUTED);
    EXPECT_EQ(app->header_texts(), std::make_pair(QStringLiteral("Macro sem título"),
                                                  QStringLiteral("0 eventos • 0.00 s")));
}

TEST_F(Documents, CancelledOpenDialogChangesNothing) {
    add_two();
    h.prompts->yes_no_answers.push_back(true);
    h.prompts->open_answers.push_back(std::nullopt);
    app->load_macro();
    ASSERT_TRUE(h.wait_files());
    EXPECT_EQ(app->events.size(), 2u);
    EXPECT_TRUE(app->dirty());
    EXPECT_TRUE(h.prompts->calls_of(Kind::Error).empty());
}

TEST_F(Documents, EmptyEventsOpensSaveWritesItBackSaveAsRefuses) {
    const auto path = h.file("vazio.json");
    write_text(path, R"({"app": 5, "version": null, "events": []})");
    h.prompts->open_answers.push_back(qpath(path));
    app->load_macro();
    ASSERT_TRUE(h.wait_files());
    ASSERT_EQ(app->current_file(), path);
    EXPECT_EQ(status_text(*app), QStringLiteral("Carregado: vazio.json  (0 eventos)"));

    app->save_macro();

    ASSERT_TRUE(h.wait_files());
    EXPECT_EQ(
        read_text(path),
        "{\n  \"app\": \"Vantorix Ostrelo Pro\",\n  \"version\": \"3.0\",\n  \"events\": []\n}");

    app->save_macro_as();

    ASSERT_TRUE(h.wait_files());
    const auto infos = h.prompts->calls_of(Kind::Info);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].text, QStringLiteral("Não há eventos para salvar."));
    EXPECT_EQ(h.prompts->unanswered, 0);
}

// F9 right after choosing a file means that file: a play asked for while the file is read
// starts once it is in, and never when the open fails (the old macro does not play instead).
TEST(DocumentsOpening, APlayAskedForDuringAnOpenPlaysTheOpenedFile) {
    struct Row {
        const char* text;
        std::vector<std::string> replayed;
    };
    for (const Row& row :
         {Row{R"([{"type": "mouse_move", "time": 0.0, "x": 7, "y": 8}])", {"move 7,8"}},
          Row{"[{", {}}}) {
        AppHarness h;
        MacroApp* app = h.start();
        ASSERT_TRUE(h.wait_ready());
        app->events.append(MacroEvent::move(0.0, 1, 1));
        const auto file = h.file("outro.json");
        write_text(file, row.text);
        h.prompts->open_answers.push_back(qpath(file));
        app->load_macro();
        ASSERT_TRUE(app->file_busy());  // handed over on the event loop only
        app->play_macro();
        EXPECT_FALSE(app->is_playing());
        ASSERT_TRUE(h.wait_files());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !app->is_playing(); }, 5000));
        QTest::qWait(50);
        EXPECT_EQ(h.synth->texts(), row.replayed) << row.text;
        EXPECT_EQ(h.prompts->calls_of(Kind::Error).size(), row.replayed.empty() ? 1u : 0u);
    }
}

}  // namespace
