#include "app/file_calls.h"

#include "files/data_file.h"

namespace sestavan {

bool shellReadDataFile(Workspace& ws, const std::filesystem::path& path) { return readDataFile(ws, path); }

bool shellWriteDataFile(Workspace& ws, const std::filesystem::path& path) { return writeDataFile(ws, path); }

// Solutions cannot be written yet: answered as a file that cannot be opened.
bool shellWriteSolution(Workspace& ws, const std::filesystem::path&) {
    ws.ui().message("Imposible abrir archivo.", kTitleAttention, MessageIcon::Error, buttons::Ok);
    return false;
}

}  // namespace sestavan
