#include "app/file_calls.h"

#include "files/data_file.h"
#include "files/solution_file.h"

namespace sestavan {

bool shellReadDataFile(Workspace& ws, const std::filesystem::path& path) { return readDataFile(ws, path); }

bool shellWriteDataFile(Workspace& ws, const std::filesystem::path& path) { return writeDataFile(ws, path); }

bool shellWriteSolution(Workspace& ws, const std::filesystem::path& path) { return writeSolution(ws, path); }

}  // namespace sestavan
