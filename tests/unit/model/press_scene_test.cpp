#include <gtest/gtest.h>

#include "model/base64.h"
#include "model/png_image.h"
#include "model/press_scene.h"
#include "sample_patch.h"

namespace vo {
namespace {

const WindowPlace kPlace{
    "Relatório — Bloco de notas ✓ 日本語 🙂", "notepad.exe", -8, 20, 640, 480};

TEST(PressScene, APressKeepsItsPictureAndWindowAfterItsUsualMembers) {
    const ScreenPatch patch = test::sample_patch();
    const MacroEvent press =
        with_scene(MacroEvent::click(1.5, 10, 20, "left", true), &patch, &kPlace);
    const Json j = press.to_json();
    std::string names;
    for (const auto& [name, value] : j.items()) names += name + " ";
    EXPECT_EQ(names, "type time x y button pressed screen window ");
    EXPECT_EQ(j["window"].dump(),
              Json::parse(R"({"title": "Relatório — Bloco de notas ✓ 日本語 🙂",
                              "class": "notepad.exe", "x": -8, "y": 20, "width": 640,
                              "height": 480})")
                  .dump());
    EXPECT_EQ(recorded_screen(press), patch);
    EXPECT_EQ(recorded_window(press), kPlace);
    EXPECT_EQ(press.get_int("x"), 10);
    EXPECT_EQ(press.get_truth("pressed"), true);
    // A base64 PNG of a few KB at most.
    EXPECT_LT(j["screen"].get<std::string>().size(), 4096u);
}

TEST(PressScene, EitherPartMayBeLeftOutAndAgainReplacesTheOld) {
    const ScreenPatch patch = test::sample_patch();
    const MacroEvent click = MacroEvent::click(1.5, 10, 20, "left", true);
    const MacroEvent only_window = with_scene(click, nullptr, &kPlace);
    EXPECT_FALSE(only_window.has("screen"));
    EXPECT_EQ(recorded_screen(only_window), std::nullopt);
    EXPECT_EQ(recorded_window(only_window), kPlace);
    const MacroEvent only_screen = with_scene(click, &patch, nullptr);
    EXPECT_FALSE(only_screen.has("window"));
    EXPECT_EQ(recorded_window(only_screen), std::nullopt);

    const ScreenPatch other = test::sample_patch("Sair");
    const WindowPlace moved{"t", "c", 1, 2, 3, 4};
    const MacroEvent again = with_scene(with_scene(click, &patch, &kPlace), &other, &moved);
    EXPECT_EQ(recorded_screen(again), other);
    EXPECT_EQ(recorded_window(again), moved);
    EXPECT_EQ(again.to_json().size(), 8u);

    EXPECT_EQ(with_scene(click, nullptr, nullptr).to_json(), click.to_json());
    EXPECT_TRUE(with_scene(click, nullptr, nullptr).is_compact());
    const MacroEvent move = MacroEvent::move(1.0, 1, 2);
    EXPECT_EQ(with_scene(move, &patch, &kPlace).to_json(), move.to_json());
}

// The picture must be the press's square: another size says nothing of the spot.
TEST(PressScene, APictureOfAnotherSizeOrARecordOfAnotherTypeGivesNothing) {
    for (const auto& [w, h] : {std::pair{47, 48}, std::pair{48, 47}, std::pair{24, 24}}) {
        ScreenPatch p{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 3, 5)};
        const MacroEvent press =
            with_scene(MacroEvent::click(1.0, 1, 2, "left", true), &p, nullptr);
        EXPECT_TRUE(press.has("screen"));
        EXPECT_EQ(recorded_screen(press), std::nullopt) << w << "x" << h;
    }
    Json other = with_scene(MacroEvent::click(1.0, 1, 2, "left", true), nullptr, &kPlace).to_json();
    other["type"] = "mouse_move";
    EXPECT_EQ(recorded_window(MacroEvent::from_json(other)), std::nullopt);
}

}  // namespace
}  // namespace vo
