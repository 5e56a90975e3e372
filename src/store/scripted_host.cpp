#include "store/scripted_host.h"

#include <utility>

namespace sestavan {

namespace {
int defaultAnswer(Buttons b) {
    if (b & buttons::Ok) return answer::Ok;
    if (b & buttons::Yes) return answer::Yes;
    if (b & buttons::Abort) return answer::Abort;
    if (b & buttons::Retry) return answer::Retry;
    if (b & buttons::Ignore) return answer::Ignore;
    if (b & buttons::No) return answer::No;
    if (b & buttons::Cancel) return answer::Cancel;
    return answer::Ok;
}
}  // namespace

int ScriptedHost::message(MessageId id, const std::string& text, const std::string& title, MessageIcon icon, Buttons b) {
    // Through the plain form, so that a subclass that overrides only that one still sees every message.
    pendingId_ = id;
    return message(text, title, icon, b);
}

int ScriptedHost::message(const std::string& text, const std::string& title, MessageIcon icon, Buttons b) {
    const MessageId id = std::exchange(pendingId_, MessageId::None);
    int a = defaultAnswer(b);
    if (!answers.empty()) {
        a = answers.front();
        answers.pop_front();
    }
    messages.push_back({text, title, icon, b, a, id});
    if (onMessage) onMessage(messages.back());
    return a;
}

void ScriptedHost::setStatus(int panel, const std::string& text) {
    if (panel >= 0 && panel < 4) status[panel] = text;
    if (panel == 0 && !text.empty()) statusLog.push_back(text);
}

std::string ScriptedHost::chooseOpenFile(const std::string&, const std::string&, const std::string&) {
    if (openFiles.empty()) return {};
    std::string f = openFiles.front();
    openFiles.pop_front();
    return f;
}

std::string ScriptedHost::chooseSaveFile(const std::string&, const std::string& filter, const std::string&,
                                         const std::string& suggested) {
    saveDialogs.push_back({filter, suggested});
    if (saveFiles.empty()) return {};
    std::string f = saveFiles.front();
    saveFiles.pop_front();
    return f;
}

bool ScriptedHost::askText(const std::string&, const std::string&, std::string& value) {
    if (texts.empty()) return false;
    value = texts.front();
    texts.pop_front();
    return true;
}

}  // namespace sestavan
