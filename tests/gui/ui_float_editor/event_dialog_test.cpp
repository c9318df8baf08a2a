#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "recording_prompts.h"
#include "ui/event_dialog.h"

namespace vo::ui {
namespace {

Json parse(const char* text) {
    return Json::parse(text);
}

class EventDialogTest : public ::testing::Test {
protected:
    void open(std::optional<MacroEvent> initial = std::nullopt) {
        dialog = std::make_unique<EventDialog>(
            &owner, std::move(initial),
            [this](MacroEvent e) {
                offered.push_back(e.to_json());
                return accept_save;
            },
            prompts);
        dialog->show();
    }
    template <class W>
    W* field(const char* name) {
        auto* w = dialog->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* edit(const char* name) { return field<QLineEdit>(name); }
    void set_type(const char* type) {
        field<QComboBox>("var_type")->setCurrentText(QString::fromLatin1(type));
    }
    void click_save() { QTest::mouseClick(field<QPushButton>("btn_save"), Qt::LeftButton); }

    QWidget owner;
    test::RecordingPrompts prompts;
    std::vector<Json> offered;
    bool accept_save = true;
    std::unique_ptr<EventDialog> dialog;
};

TEST_F(EventDialogTest, WindowIsAModalTopmostOwnedForm) {
    open();
    EXPECT_EQ(dialog->windowTitle(), "Evento");
    EXPECT_EQ(dialog->size(), QSize(480, 560));
    EXPECT_EQ(dialog->minimumSize(), QSize(460, 520));
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dialog->parentWidget(), &owner);
    EXPECT_NE(dialog->findChild<QLabel*>(QStringLiteral("heading")), nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("heading"))->text(), "Editar evento");
    EXPECT_EQ(field<QPushButton>("btn_save")->text(), "💾  Salvar");
    EXPECT_EQ(field<QPushButton>("btn_cancel")->text(), "Cancelar");
    // Salvar sits left of Cancelar, both at the right.
    EXPECT_LT(field<QPushButton>("btn_save")->x(), field<QPushButton>("btn_cancel")->x());

    QStringList types;
    auto* type = field<QComboBox>("var_type");
    for (int i = 0; i < type->count(); ++i) types << type->itemText(i);
    EXPECT_EQ(types, (QStringList{"mouse_click", "mouse_scroll", "mouse_move", "key_press",
                                  "key_release"}));
    auto* button = field<QComboBox>("var_button");
    EXPECT_EQ(button->count(), 3);
    EXPECT_EQ(button->currentText(), "left");
    EXPECT_TRUE(field<QCheckBox>("var_pressed")->isChecked());
    EXPECT_EQ(edit("var_time")->text(), "0.0");
    EXPECT_EQ(edit("var_key")->text(), "");
}

// Every field of the form, top to bottom: its name, kind, row label and caption; Tab takes
// them in the same order.
TEST_F(EventDialogTest, FormShowsItsFieldsInOrder) {
    open();
    struct Row {
        QString name;
        QString kind;
        QString label;
        QString caption;
    };
    auto kind_of = [](const QWidget* w) {
        return QString::fromLatin1(w->inherits("QComboBox")   ? "drop-down"
                                   : w->inherits("QLineEdit") ? "entry"
                                   : w->inherits("QCheckBox") ? "check box"
                                                              : w->metaObject()->className());
    };
    std::vector<const QWidget*> fields;
    for (const QWidget* w : dialog->findChildren<QWidget*>())
        if (w->objectName().startsWith(QStringLiteral("var_"))) fields.push_back(w);
    std::sort(fields.begin(), fields.end(), [this](const QWidget* a, const QWidget* b) {
        return a->mapTo(dialog.get(), QPoint()).y() < b->mapTo(dialog.get(), QPoint()).y();
    });
    std::vector<Row> rows;
    for (const QWidget* w : fields) {
        const auto* label = w->parentWidget()->findChild<QLabel*>();
        const auto* check = qobject_cast<const QCheckBox*>(w);
        rows.push_back({w->objectName(), kind_of(w), label ? label->text() : QStringLiteral("?"),
                        check ? check->text() : QString()});
        if (!rows.back().label.isEmpty()) {
            EXPECT_EQ(w->accessibleName(), rows.back().label);
        }
    }
    const std::vector<Row> expected = {
        {"var_type", "drop-down", "Tipo", ""},
        {"var_time", "entry", "Tempo (s)", ""},
        {"var_x", "entry", "X", ""},
        {"var_y", "entry", "Y", ""},
        {"var_button", "drop-down", "Botão", ""},
        {"var_pressed", "check box", "", "Pressionado"},
        {"var_key", "entry", "Tecla", ""},
        {"var_dx", "entry", "Scroll dx", ""},
        {"var_dy", "entry", "Scroll dy", ""},
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, expected[i].name) << i;
        EXPECT_EQ(rows[i].kind, expected[i].kind) << i;
        EXPECT_EQ(rows[i].label, expected[i].label) << i;
        EXPECT_EQ(rows[i].caption, expected[i].caption) << i;
    }

    QStringList tab_order;
    QWidget* w = field<QWidget>("var_type");
    do {
        if (w->objectName().startsWith(QStringLiteral("var_"))) tab_order << w->objectName();
        w = w->nextInFocusChain();
    } while (w != field<QWidget>("var_type"));
    QStringList names;
    for (const Row& r : expected) names << r.name;
    EXPECT_EQ(tab_order, names);
}

TEST_F(EventDialogTest, SaveAtOnceGivesALeftPressAtTheOrigin) {
    open();
    click_save();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].dump(),
              R"({"type":"mouse_click","time":0.0,"x":0,"y":0,"button":"left","pressed":true})");
    EXPECT_TRUE(offered[0]["time"].is_number_float());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(prompts.boxes.empty());
}

struct EnableCase {
    const char* type;
    bool position, button, key, scroll;
};

class EventDialogEnabling : public EventDialogTest,
                            public ::testing::WithParamInterface<EnableCase> {};

TEST_P(EventDialogEnabling, FieldsFollowTheType) {
    const EnableCase& c = GetParam();
    open();
    set_type(c.type);
    EXPECT_TRUE(field<QComboBox>("var_type")->isEnabled());
    EXPECT_TRUE(edit("var_time")->isEnabled());
    EXPECT_EQ(edit("var_x")->isEnabled(), c.position);
    EXPECT_EQ(edit("var_y")->isEnabled(), c.position);
    EXPECT_EQ(field<QComboBox>("var_button")->isEnabled(), c.button);
    EXPECT_EQ(field<QCheckBox>("var_pressed")->isEnabled(), c.button);
    EXPECT_EQ(edit("var_key")->isEnabled(), c.key);
    EXPECT_EQ(edit("var_dx")->isEnabled(), c.scroll);
    EXPECT_EQ(edit("var_dy")->isEnabled(), c.scroll);
}

INSTANTIATE_TEST_SUITE_P(Types, EventDialogEnabling,
                         ::testing::Values(EnableCase{"mouse_click", true, true, false, false},
                                           EnableCase{"mouse_scroll", true, false, false, true},
                                           EnableCase{"mouse_move", true, false, false, false},
                                           EnableCase{"key_press", false, false, true, false},
                                           EnableCase{"key_release", false, false, true, false}),
                         [](const auto& info) { return std::string(info.param.type); });

struct ParseCase {
    const char* type;
    const char* field;
    const char* text;
    const char* saved;  // nullptr: refused
};

class EventDialogParsing : public EventDialogTest,
                           public ::testing::WithParamInterface<ParseCase> {};

TEST_P(EventDialogParsing, NumbersOfTheTypeAreCheckedAndOthersIgnored) {
    const ParseCase& c = GetParam();
    open();
    set_type(c.type);
    edit(c.field)->setText(QString::fromUtf8(c.text));
    click_save();
    if (c.saved) {
        ASSERT_EQ(offered.size(), 1u);
        EXPECT_EQ(offered[0].dump(), c.saved);
        EXPECT_TRUE(prompts.boxes.empty());
        EXPECT_FALSE(dialog->isVisible());
    } else {
        EXPECT_TRUE(offered.empty());
        ASSERT_EQ(prompts.boxes.size(), 1u);
        EXPECT_EQ(prompts.boxes[0].kind, "error");
        EXPECT_EQ(prompts.boxes[0].title, "Valor inválido");
        EXPECT_EQ(prompts.boxes[0].text, "Verifique os campos numéricos.");
        EXPECT_EQ(prompts.boxes[0].parent, dialog.get());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(edit(c.field)->text(), QString::fromUtf8(c.text)) << "the typed text stays";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EventDialogParsing,
    ::testing::Values(
        ParseCase{"mouse_click", "var_x", "12.5", nullptr},
        ParseCase{"mouse_scroll", "var_x", "12.5", nullptr},
        ParseCase{"mouse_move", "var_x", "12.5", nullptr},
        ParseCase{"key_press", "var_x", "12.5", R"({"type":"key_press","time":0.0,"key":""})"},
        ParseCase{"key_release", "var_x", "12.5", R"({"type":"key_release","time":0.0,"key":""})"},
        ParseCase{"mouse_click", "var_y", "12.0", nullptr},
        ParseCase{
            "mouse_click", "var_y", " -7 ",
            R"({"type":"mouse_click","time":0.0,"x":0,"y":-7,"button":"left","pressed":true})"},
        ParseCase{"mouse_move", "var_y", "+3", R"({"type":"mouse_move","time":0.0,"x":0,"y":3})"},
        ParseCase{
            "mouse_click", "var_dx", "1.5",
            R"({"type":"mouse_click","time":0.0,"x":0,"y":0,"button":"left","pressed":true})"},
        ParseCase{"mouse_scroll", "var_dy", "1.5", nullptr},
        ParseCase{"mouse_scroll", "var_dy", "-2",
                  R"({"type":"mouse_scroll","time":0.0,"x":0,"y":0,"dx":0,"dy":-2})"},
        ParseCase{"key_press", "var_time", "abc", nullptr},
        ParseCase{"key_press", "var_time", "", nullptr},
        ParseCase{"mouse_move", "var_time", " 2.5e1 ",
                  R"({"type":"mouse_move","time":25.0,"x":0,"y":0})"},
        ParseCase{"key_press", "var_time", "3", R"({"type":"key_press","time":3.0,"key":""})"},
        ParseCase{"key_press", "var_key", "ç", R"({"type":"key_press","time":0.0,"key":"ç"})"},
        ParseCase{"key_release", "var_key", "Key.f8",
                  R"({"type":"key_release","time":0.0,"key":"Key.f8"})"},
        ParseCase{"mouse_move", "var_x", "99999999999",
                  R"({"type":"mouse_move","time":0.0,"x":99999999999,"y":0})"},
        ParseCase{"mouse_move", "var_x", "1e3", nullptr}));

TEST_F(EventDialogTest, EditingAClickIntoAMoveDropsButtonAndPressed) {
    open(MacroEvent::click(1.25, 5, 6, "right", false));
    EXPECT_EQ(edit("var_time")->text(), "1.25");
    EXPECT_EQ(edit("var_x")->text(), "5");
    EXPECT_EQ(field<QComboBox>("var_button")->currentText(), "right");
    EXPECT_FALSE(field<QCheckBox>("var_pressed")->isChecked());
    set_type("mouse_move");
    click_save();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].dump(), R"({"type":"mouse_move","time":1.25,"x":5,"y":6})");
}

TEST_F(EventDialogTest, ExtraMembersOfALoadedRecordAreNotKept) {
    open(MacroEvent::from_json(parse(
        R"({"note":"x","type":"mouse_click","time":2.0,"x":1,"y":2,"button":"x1","pressed":false,"extra":[1]})")));
    EXPECT_EQ(field<QComboBox>("var_button")->currentText(), "x1")
        << "an unusual button is shown as is";
    click_save();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].dump(),
              R"({"type":"mouse_click","time":2.0,"x":1,"y":2,"button":"x1","pressed":false})");
}

// The picture and window a press was recorded with are not shown; an edit keeps them while the
// record stays a click.
TEST_F(EventDialogTest, EditingAPressKeepsItsPictureAndWindow) {
    const char* press =
        R"({"type":"mouse_click","time":2.0,"x":1,"y":2,"button":"left","pressed":true,"note":1,"screen":"iVBORw0KGgo=","window":{"title":"Relatório — Bloco de notas ✓ 日本語","class":"notepad.exe","x":5,"y":6,"width":640,"height":480}})";
    open(MacroEvent::from_json(parse(press)));
    edit("var_x")->setText(QStringLiteral("30"));
    click_save();
    ASSERT_EQ(offered.size(), 1u);
    Json expected = parse(press);
    expected.erase("note");
    expected["x"] = 30;
    EXPECT_EQ(offered[0].dump(), expected.dump());

    open(MacroEvent::from_json(parse(press)));
    set_type("mouse_move");
    click_save();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[1].dump(), R"({"type":"mouse_move","time":2.0,"x":1,"y":2})");
}

TEST_F(EventDialogTest, RecordOfAnotherTypeKeepsItsTypeText) {
    open(MacroEvent::from_json(parse(R"({"type":"wait","time":3.5,"ms":250})")));
    EXPECT_EQ(field<QComboBox>("var_type")->currentText(), "wait");
    EXPECT_FALSE(edit("var_x")->isEnabled());
    EXPECT_FALSE(edit("var_key")->isEnabled());
    click_save();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].dump(), R"({"type":"wait","time":3.5,"key":""})");
}

TEST_F(EventDialogTest, LoadedNumbersShowInPlainForm) {
    open(MacroEvent::from_json(
        parse(R"({"type":"mouse_scroll","time":5,"x":-3,"y":4.0,"dx":1,"dy":-1})")));
    EXPECT_EQ(edit("var_time")->text(), "5");
    EXPECT_EQ(edit("var_x")->text(), "-3");
    EXPECT_EQ(edit("var_y")->text(), "4.0");
    EXPECT_EQ(edit("var_dy")->text(), "-1");
    EXPECT_EQ(field<QComboBox>("var_button")->currentText(), "left");
}

TEST_F(EventDialogTest, CancelAndClosingChangeNothing) {
    for (int how = 0; how < 3; ++how) {
        open(MacroEvent::key(EventType::KeyPress, 1.0, "a"));
        edit("var_key")->setText(QStringLiteral("b"));
        if (how == 0) QTest::mouseClick(field<QPushButton>("btn_cancel"), Qt::LeftButton);
        if (how == 1) dialog->close();
        if (how == 2) QTest::keyClick(dialog.get(), Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible()) << how;
        EXPECT_EQ(dialog->result(), QDialog::Rejected) << how;
    }
    EXPECT_TRUE(offered.empty());
    EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(EventDialogTest, RefusedSaveKeepsTheDialogOpen) {
    accept_save = false;
    open(MacroEvent::move(0.5, 1, 2));
    click_save();
    EXPECT_EQ(offered.size(), 1u);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(prompts.boxes.empty());

    accept_save = true;
    click_save();
    EXPECT_EQ(offered.size(), 2u);
    EXPECT_FALSE(dialog->isVisible());
}

struct KeyCase {
    const char* name;
    const char* focus;  // the widget holding the focus
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool saves;
};

class EventDialogKeys : public EventDialogTest, public ::testing::WithParamInterface<KeyCase> {};

// Enter on a focused button presses that button; elsewhere it saves; Esc always cancels.
TEST_P(EventDialogKeys, KeyOnTheFocusedWidget) {
    const KeyCase& c = GetParam();
    open();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    auto* target = field<QWidget>(c.focus);
    target->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), target);
    QTest::keyClick(target, c.key, c.modifiers);
    EXPECT_EQ(offered.size(), c.saves ? 1u : 0u);
    EXPECT_EQ(dialog->result(), c.saves ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(prompts.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EventDialogKeys,
    ::testing::Values(
        KeyCase{"ReturnOnCancel", "btn_cancel", Qt::Key_Return, Qt::NoModifier, false},
        KeyCase{"KeypadEnterOnCancel", "btn_cancel", Qt::Key_Enter, Qt::KeypadModifier, false},
        KeyCase{"SpaceOnCancel", "btn_cancel", Qt::Key_Space, Qt::NoModifier, false},
        KeyCase{"ReturnOnSave", "btn_save", Qt::Key_Return, Qt::NoModifier, true},
        KeyCase{"KeypadEnterOnSave", "btn_save", Qt::Key_Enter, Qt::KeypadModifier, true},
        KeyCase{"ReturnInAField", "var_time", Qt::Key_Return, Qt::NoModifier, true},
        KeyCase{"KeypadEnterInAField", "var_x", Qt::Key_Enter, Qt::KeypadModifier, true},
        KeyCase{"ReturnOnTheType", "var_type", Qt::Key_Return, Qt::NoModifier, true},
        KeyCase{"ReturnOnPressed", "var_pressed", Qt::Key_Return, Qt::NoModifier, true},
        KeyCase{"EscapeOnSave", "btn_save", Qt::Key_Escape, Qt::NoModifier, false},
        KeyCase{"EscapeInAField", "var_y", Qt::Key_Escape, Qt::NoModifier, false}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(EventDialogTest, EnterSavesAgainOnceTheFocusLeavesCancel) {
    open();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    field<QPushButton>("btn_cancel")->setFocus(Qt::TabFocusReason);
    edit("var_x")->setFocus(Qt::BacktabFocusReason);
    QTest::keyClick(edit("var_x"), Qt::Key_Return);
    EXPECT_EQ(offered.size(), 1u);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(EventDialogTest, EnterInAFieldSaves) {
    open();
    edit("var_x")->setFocus();
    edit("var_x")->setText(QStringLiteral("40"));
    QTest::keyClick(edit("var_x"), Qt::Key_Return);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0]["x"], 40);
}

}  // namespace
}  // namespace vo::ui
