// The build's layer check on a small tree of its own: every spelling of an include that points against the
// order fails it with the place and the rule, and what the order allows passes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_shell.h"
#include "support/temp_folder.h"

namespace sestavan {
namespace {

namespace fs = std::filesystem;

// low <- mid, side <- high; low/ui is the base widget layer and high/ui the shell.
struct LayerTree {
    test::TempFolder folder{"layers"};

    LayerTree() {
        for (const char* f : {"low/a.h", "mid/b.h", "side/c.h", "high/d.h", "low/ui/base.h", "mid/ui/w.h",
                              "side/ui/v.h", "high/ui/shell.h", "cli/main.cpp"})
            write(f, "#pragma once\n#include <vector>\n");
    }
    void write(const std::string& file, const std::string& text) {
        const fs::path p = folder.path() / "src" / file;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::app) << text;
    }
    std::string check(int& status) {
        return test::runShell("cmake -DSOURCE_DIR=" + folder.path().string() +
                                  " -DLAYER_ORDER=low:mid,side:high -DUI_BASE=low -DUI_SHELL=high -P " +
                                  SESTAVAN_SOURCE_DIR "/cmake/check_layers.cmake",
                              &status);
    }
};

TEST(LayerCheck, EverySpellingOfAnUpwardIncludeFailsAndAllowedOnesPass) {
    struct Case {
        const char* file;
        const char* include;
        const char* fault;  // empty: allowed
    };
    const Case cases[] = {
        // The core, in quotes, angle brackets and with "..".
        {"low/a.h", "#include \"mid/b.h\"", "'low' may not include 'mid'"},
        {"low/a.h", "#include <high/d.h>", "'low' may not include 'high'"},
        {"mid/b.h", "#include \"../high/d.h\"", "'mid' may not include 'high'"},
        {"mid/b.h", "#  include   \"side/c.h\"", "'mid' may not include 'side'"},
        {"mid/b.h", "#include \"ui/w.h\"", "the core includes widget or batch code"},
        {"mid/b.h", "#include <QString>", "Qt header in the core"},
        {"mid/b.h", "#include \"../../outside.h\"", "the include climbs out of src/"},
        {"high/d.h", "#include \"mid/b.h\"", ""},
        {"high/d.h", "#include \"../low/a.h\"", ""},
        {"mid/b.h", "#include \"b.h\"", ""},
        // The widget folders.
        {"mid/ui/w.h", "#include \"side/ui/v.h\"", "'mid/ui' may not include the widgets of 'side/ui'"},
        {"mid/ui/w.h", "#include <side/ui/v.h>", "'mid/ui' may not include the widgets of 'side/ui'"},
        {"mid/ui/w.h", "#include \"../../side/ui/v.h\"", "'mid/ui' may not include the widgets of 'side/ui'"},
        {"mid/ui/w.h", "#include \"high/ui/shell.h\"", "'mid/ui' may not include the shell 'high/ui'"},
        {"low/ui/base.h", "#include \"mid/ui/w.h\"", "'low/ui' may not include the widgets of 'mid/ui'"},
        {"mid/ui/w.h", "#include \"cli/main.cpp\"", "widget code includes the batch front end"},
        {"mid/ui/w.h", "#include \"low/ui/base.h\"", ""},
        {"mid/ui/w.h", "#include \"../b.h\"", ""},
        {"mid/ui/w.h", "#include <high/d.h>", ""},
        {"mid/ui/w.h", "#include <QWidget>", ""},
        {"high/ui/shell.h", "#include \"side/ui/v.h\"", ""},
        // The batch front end.
        {"cli/main.cpp", "#include \"mid/ui/w.h\"", "the batch front end includes widget code"},
        {"cli/main.cpp", "#include \"high/d.h\"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.include);
        LayerTree tree;
        tree.write(c.file, std::string(c.include) + "\n");
        int status = -1;
        const std::string out = tree.check(status);
        if (*c.fault) {
            EXPECT_NE(status, 0);
            EXPECT_NE(out.find(std::string(c.file) + ": " + c.fault), std::string::npos) << out;
            // The message names the order it holds to.
            EXPECT_NE(out.find("low <- mid, side <- high"), std::string::npos) << out;
        } else {
            EXPECT_EQ(status, 0) << out;
        }
    }
}

TEST(LayerCheck, AFolderOutsideTheOrderIsNamed) {
    LayerTree tree;
    tree.write("extra/e.h", "#pragma once\n");
    int status = -1;
    const std::string out = tree.check(status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("the folder 'extra' has no place in the layer order"), std::string::npos) << out;
}

}  // namespace
}  // namespace sestavan
