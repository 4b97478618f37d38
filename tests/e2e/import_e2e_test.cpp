// Fonts and pictures imported as a user does it: the program opens a project in its module
// window on a real X display, the set dock's buttons open the import dialogs, the font file
// and the picture are typed into them, the preview is taken, and the saved project and the
// headless export show what came in; the import is one step of Ctrl+Z.
#include "e2e_fixture.h"
#include "gif_writer.h"
#include "quorvane_app.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace e2e;

const std::string kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The project the program opens: a character cell and a small grid, their sets empty, the
// code holding the sets.
constexpr const char* kProject = R"({
  "format": "quorvane-project",
  "version": 1,
  "code": {"export": "sets"},
  "modules": [
    {"name": "glyphs", "kind": "grid", "columns": 5, "rows": 8, "cells": {"count": 1},
     "pattern": "0, 0, 0, 0, 0, 0, 0, 0", "set": []},
    {"name": "wave", "kind": "grid", "columns": 3, "rows": 2, "pattern": "0, 0", "set": []}
  ]
}
)";

class ImportE2E : public E2ETest {
  protected:
    void open(Session& s) {
        project_ = s.dir() + "/imports.quorvane";
        std::ofstream(project_) << kProject;
        Process& p = s.start({QUORVANE_BIN, project_}, "modules");
        process_ = &p;
        const auto found = s.waitWindow(p.pid(), "Quorvane Modules", 30s);
        ASSERT_TRUE(found) << "the module window did not appear";
        window_ = *found;
        s.activate(window_);
        ASSERT_TRUE(waitUntil([&] { return node(s, "page tab", "Sets").has_value(); }, 20s))
            << "no Sets dock on the accessibility bus";
        pressNode(s, *node(s, "page tab", "Sets"));
    }
    // A node of the program's windows (the module window or one of its dialogs).
    std::optional<A11yNode> node(Session& s, const std::string& role, const std::string& name,
                                 const std::string& window = {}) {
        for (const A11yNode& n : s.accessibility()) {
            if (n.role == role && n.name == name && n.hasExtents &&
                (window.empty() ? n.window.find("Quorvane Modules") != std::string::npos
                                : n.window == window)) {
                return n;
            }
        }
        return std::nullopt;
    }
    // Waits for the node to be showing (and enabled when asked) and clicks inside its corner.
    ::testing::AssertionResult press(Session& s, const std::string& role, const std::string& name,
                                     const std::string& window = {}) {
        std::optional<A11yNode> n;
        if (!waitUntil(
                [&] {
                    return (n = node(s, role, name, window)) && n->has("showing") &&
                           n->has("enabled");
                },
                10s)) {
            return ::testing::AssertionFailure() << "no enabled " << role << " \"" << name << '"';
        }
        pressNode(s, *n);
        return ::testing::AssertionSuccess();
    }
    // Top-level extents are the window's own; nodes below are relative to their window.
    void pressNode(Session& s, const A11yNode& n) {
        std::string literal;
        for (const char c : n.window) {
            if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) {
                literal += '\\';
            }
            literal += c;
        }
        const auto window = s.waitWindow(process_->pid(), "^" + literal + "$", 5s);
        const Geometry g = window ? s.geometry(*window) : Geometry{};
        s.click(g.x + n.x + 6, g.y + n.y + 6);
    }
    // The view of a module on the canvas.
    std::optional<A11yNode> view(Session& s, const std::string& module) {
        for (const A11yNode& n : s.accessibility()) {
            if (n.name == module && n.role == "panel" && n.hasExtents &&
                n.window.find("Quorvane Modules") != std::string::npos) {
                return n;
            }
        }
        return std::nullopt;
    }
    // Selects a module by a press just inside its view's corner, where no LED is; the canvas
    // is zoomed out until the view is in sight.
    ::testing::AssertionResult select(Session& s, const std::string& module) {
        std::optional<A11yNode> found = view(s, module);
        for (int zoom = 0; found && zoom < 4; ++zoom) {
            if (found->y + 12 < s.geometry(window_).height - 40) {
                break;
            }
            s.activate(window_);
            s.key("ctrl+minus");
            waitUntil([&] { return (found = view(s, module)) && found->y < 600; }, 2s);
        }
        if (!found) {
            return ::testing::AssertionFailure() << "no module view \"" << module << '"';
        }
        pressNode(s, *found);
        if (!waitUntil([&] { return headingSays(s, "Set of \u201C" + module + "\u201D"); }, 5s)) {
            return ::testing::AssertionFailure()
                   << "the set dock does not show \"" << module << '"';
        }
        return ::testing::AssertionSuccess();
    }
    bool headingSays(Session& s, const std::string& start) {
        for (const A11yNode& n : s.accessibility()) {
            if (n.role == "label" && n.name.rfind(start, 0) == 0) {
                return true;
            }
        }
        return false;
    }
    // Opens a dialog with the dock's button.
    ::testing::AssertionResult openDialog(Session& s, const std::string& button,
                                          const std::string& dialog) {
        if (auto pressed = press(s, "push button", button); !pressed) {
            return pressed;
        }
        if (!s.waitWindow(process_->pid(), "^" + dialog + "$", 10s)) {
            return ::testing::AssertionFailure() << "no dialog \"" << dialog << '"';
        }
        return ::testing::AssertionSuccess();
    }
    // Types into a field of a dialog, as the user does after clicking it.
    ::testing::AssertionResult typeInto(Session& s, const std::string& dialog,
                                        const std::string& field, const std::string& text) {
        if (auto pressed = press(s, "text", field, dialog); !pressed) {
            return pressed;
        }
        s.type(text);
        return ::testing::AssertionSuccess();
    }
    // The text under the preview once it says `start`.
    std::optional<std::string> result(Session& s, const std::string& dialog,
                                      const std::string& start) {
        std::optional<std::string> said;
        waitUntil(
            [&] {
                for (const A11yNode& n : s.accessibility()) {
                    if (n.window == dialog && n.role == "label" &&
                        n.name.find(start) != std::string::npos) {
                        said = n.name;
                        return true;
                    }
                }
                return false;
            },
            20s, 100ms);
        return said;
    }
    // The nodes of one window, for a failure message.
    static std::string outline(Session& s, const std::string& window) {
        std::string out;
        for (const A11yNode& n : s.accessibility()) {
            if (n.window == window) {
                out += std::string(static_cast<std::size_t>(2 * n.depth), ' ') + n.role + " \"" +
                       n.name + "\" [" + n.text + "] " + n.states + "\n";
            }
        }
        return out;
    }
    // Saves with Ctrl+S and gives the file once it differs from what it held.
    std::string saved(Session& s) {
        const std::string before = fileText(project_);
        s.activate(window_);
        s.key("ctrl+s");
        std::string text;
        waitUntil([&] { return (text = fileText(project_)) != before && !text.empty(); }, 10s);
        return text;
    }

    Process* process_ = nullptr;
    std::string window_;
    std::string project_;
};

TEST_F(ImportE2E, AFontAndAnAnimationComeInThroughTheRealDialogs) {
    Session& s = newSession();
    open(s);

    // DejaVu Sans Mono at 8 px into the character cell: previewed, then taken.
    ASSERT_TRUE(select(s, "glyphs"));
    ASSERT_TRUE(openDialog(s, "Import font…", "Import font"));
    ASSERT_TRUE(press(s, "radio button", "From a font file", "Import font"));
    ASSERT_TRUE(typeInto(s, "Import font", "Font file", kMono));
    const auto glyphs = result(s, "Import font", "95 glyphs");
    ASSERT_TRUE(glyphs && glyphs->find("95 glyphs") != std::string::npos)
        << glyphs.value_or("no result") << "\n"
        << outline(s, "Import font");
    EXPECT_NE(glyphs->find("The largest size at which all fit is 7 px."), std::string::npos);
    EXPECT_EQ(fileText(project_), kProject) << "nothing changes before the preview is taken";
    ASSERT_TRUE(press(s, "push button", "Import", "Import font"));
    ASSERT_TRUE(waitUntil([&] { return headingSays(s, "Set of \u201Cglyphs\u201D"); }, 5s));
    std::string text = saved(s);
    // 'A' as the table of the model's test has it: rows ..##. (6) four times, .#### (15), .#..#.
    EXPECT_NE(text.find(R"({"name": "A", "values": "6, 6, 6, 6, 15, 9, 0, 0"})"), std::string::npos)
        << text;
    EXPECT_NE(text.find(R"({"name": "~", "values": )"), std::string::npos);

    // The import is one step: undone whole, and back again.
    s.key("ctrl+z");
    text = saved(s);
    EXPECT_EQ(text.find(R"({"name": "A")"), std::string::npos) << text;
    s.key("ctrl+shift+z");
    text = saved(s);
    EXPECT_NE(text.find(R"({"name": "A")"), std::string::npos) << text;

    // A two-frame animated GIF: two frames with their delays, exported beside them.
    quorvane::test::GifWriter gif(3, 2, {{0, 0, 0}, {255, 255, 255}});
    gif.add({{1, 0, 0, 0, 0, 1}, 12});
    gif.add({{0, 1, 0, 0, 1, 0}, 250});
    const std::string picture = s.dir() + "/wave.gif";
    std::ofstream(picture, std::ios::binary) << gif.finish();
    ASSERT_TRUE(select(s, "wave"));
    ASSERT_TRUE(openDialog(s, "Import image…", "Import image"));
    ASSERT_TRUE(typeInto(s, "Import image", "Picture file", picture));
    const auto frames = result(s, "Import image", "2 frames");
    ASSERT_TRUE(frames && frames->find("2 frames of a 3 × 2 GIF picture.") != std::string::npos)
        << frames.value_or("no result") << "\n"
        << outline(s, "Import image");
    ASSERT_TRUE(press(s, "push button", "Import", "Import image"));
    ASSERT_TRUE(press(s, "check box", "Export delays"));
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto box = node(s, "check box", "Export delays");
            return box && box->has("checked");
        },
        5s))
        << outline(s, s.windowName(window_));
    text = saved(s);
    EXPECT_NE(text.find(R"({"name": "frame 2", "values": "2, 2", "delay": 2500})"),
              std::string::npos)
        << text;
    const std::string code = s.check({QUORVANE_BIN, "export", project_, "--module", "wave"});
    EXPECT_NE(code.find("const uint8_t wave[2][2] = {\n"), std::string::npos) << code;
    EXPECT_NE(code.find("const uint16_t wave_delays[2] = {\n    120,  // frame 1\n"
                        "    2500,  // frame 2\n};\n"),
              std::string::npos)
        << code;
}

}  // namespace
