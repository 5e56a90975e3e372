#include "app/file_calls.h"

namespace sestavan {

// The data and solution files are not readable yet; these answer as a file that cannot be opened.
bool shellReadDataFile(Workspace& ws, const std::filesystem::path&) {
    ws.ui().message("Imposible abrir archivo.", kTitleAttention, MessageIcon::Error, buttons::Ok);
    return false;
}
bool shellWriteDataFile(Workspace& ws, const std::filesystem::path&) {
    ws.ui().message("Imposible abrir archivo.", kTitleAttention, MessageIcon::Error, buttons::Ok);
    return false;
}
bool shellWriteSolution(Workspace& ws, const std::filesystem::path&) {
    ws.ui().message("Imposible abrir archivo.", kTitleAttention, MessageIcon::Error, buttons::Ok);
    return false;
}

}  // namespace sestavan
