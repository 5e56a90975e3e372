#include "app/ui/document.h"

#include <utility>

namespace sestavan::ui {

Document::Document(Host& host, std::filesystem::path workDir, QObject* parent)
    : QObject(parent), workspace_(std::make_unique<Workspace>(host)) {
    workspace_->workDir = std::move(workDir);
}

Document::~Document() = default;

}  // namespace sestavan::ui
