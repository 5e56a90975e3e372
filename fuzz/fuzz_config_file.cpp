// Configuration files: any bytes leave a usable configuration and a week within its limits.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/config_file.h"
#include "fuzz_support.h"

using namespace sestavan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Workspace& ws = fuzzing::fixture().ws;
    // Static, so it persists across inputs; setDefaults(6) resets it before each run.
    static Configuration config;
    config.setDefaults(6);
    // The input's length picks the dataPresent flag and, on the next line, the mode, so both paths
    // get fuzzed.
    ws.store.params.dataPresent = size % 2;
    const ConfigurationMode mode = size % 3 ? ConfigurationMode::StartUp : ConfigurationMode::Data;
    decodeConfiguration(ws, config, std::string_view(reinterpret_cast<const char*>(data), size), mode);
    const Parameters& p = ws.store.params;
    // Aborting makes the fuzzer record any input whose decoding leaves a value out of range.
    if (p.days < 1 || p.days > kMaxDays || p.hoursPerDay < 1 || p.hoursPerDay > kMaxHoursPerDay) std::abort();
    if (!(config.backupMinutes >= 1 && config.backupMinutes <= 100000)) std::abort();
    for (const CellLayout& l : config.layouts)
        if (l.lineCount < 1 || l.lineCount > kCellElements) std::abort();
    // Whatever was decoded, encoding must produce exactly the fixed file size.
    if (encodeConfiguration(ws, config).size() != kConfigurationFileSize) std::abort();
    return 0;
}
