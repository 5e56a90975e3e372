// The example schools read back as the school they describe, and the writer reproduces them byte for byte.
#include <gtest/gtest.h>

#include "files/config_file.h"
#include "files/data_file.h"
#include "fixtures.h"

using namespace sestavan;
using namespace sestavan::testing;

TEST(Examples, TheSecondarySchoolAndTheMusicSchool) {
    struct Case {
        const char* file;
        int groups, teachers, rooms, halfHours;
    };
    for (const Case& c : {Case{"instituto.DAT", 24, 62, 30, 0}, Case{"musica.DAT", 6, 10, 7, 1}}) {
        SCOPED_TRACE(c.file);
        const std::filesystem::path path = std::filesystem::path(SESTAVAN_SOURCE_DIR) / "examples" / c.file;
        Fixture f;
        Configuration config;
        config.setDefaults(6);
        ASSERT_TRUE(decodeDataFile(f.ws, readAll(path))) << f.host.lastMessage();
        EXPECT_EQ(f.st().groupCount, c.groups);
        EXPECT_EQ(f.st().teacherCount, c.teachers);
        EXPECT_EQ(f.st().roomCount, c.rooms);
        EXPECT_EQ(f.st().params.halfHours, c.halfHours);
        EXPECT_EQ(encodeDataFile(f.st()), readAll(path));
        // Their configuration names the hours with the school's times.
        f.ws.dataPath = path;
        f.st().params.dataPresent = 1;
        readConfiguration(f.ws, config, ConfigurationMode::Data);
        EXPECT_NE(fieldText(config.names.hourNames[2].startTime), "02:00");
    }
}
