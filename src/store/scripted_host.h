// A Host with scripted answers: used by the tests and, with its defaults, by the batch front end.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "store/host.h"

namespace sestavan {

class ScriptedHost : public Host {
public:
    struct Message {
        std::string text;
        std::string title;
        MessageIcon icon;
        Buttons buttons;
        int answer;
        MessageId id = MessageId::None;
    };

    // Answers given to the next messages, in order. When the queue is empty the default answer is used:
    // Ok, or Yes when Ok is not offered, or the first offered button otherwise.
    std::deque<int> answers;
    std::deque<std::string> openFiles;
    std::deque<std::string> saveFiles;
    std::deque<std::string> texts;  // answers to askText; an empty queue cancels
    // What each save dialog offered: its filter and the name it proposed.
    struct SaveDialog {
        std::string filter, suggested;
    };
    std::vector<SaveDialog> saveDialogs;
    // Called with each message, for echoing (the batch front end prints them).
    std::function<void(const Message&)> onMessage;

    std::vector<Message> messages;
    std::vector<std::string> statusLog;  // every non-empty panel-0 text
    std::string status[4];
    int busyDepth = 0;
    int pumps = 0;

    int message(const std::string& text, const std::string& title, MessageIcon icon, Buttons b) override;
    int message(MessageId id, const std::string& text, const std::string& title, MessageIcon icon, Buttons b) override;
    void setStatus(int panel, const std::string& text) override;
    void setBusy(bool busy) override { busyDepth += busy ? 1 : -1; }
    std::string chooseOpenFile(const std::string&, const std::string&, const std::string&) override;
    std::string chooseSaveFile(const std::string&, const std::string&, const std::string&, const std::string&) override;
    bool askText(const std::string&, const std::string&, std::string& value) override;
    void processPendingInput() override { ++pumps; }

    // The text of the last message, or empty.
    std::string lastMessage() const { return messages.empty() ? std::string() : messages.back().text; }
    // The name of the last message, or None.
    MessageId lastMessageId() const { return messages.empty() ? MessageId::None : messages.back().id; }

protected:
    // The name of the message being shown, for a subclass that answers by it in its override of the
    // plain form (valid until that calls ScriptedHost::message).
    MessageId currentMessageId() const { return pendingId_; }

private:
    MessageId pendingId_ = MessageId::None;
};

}  // namespace sestavan
