// How the core talks to the person: every message box, question, status text, busy cursor, file choice
// and "process pending input" goes through a Host. The desktop program implements it with Qt; tests
// and the batch front end implement it with scripted or default answers.
//
// Every text passed through a Host is Windows-1252, like every other text of the core.
#pragma once

#include <string>

namespace sestavan {

enum class MessageIcon { None, Information, Warning, Error, Question };

// Buttons a message offers (bit set).
namespace buttons {
inline constexpr unsigned Ok = 1, Cancel = 2, Abort = 4, Retry = 8, Ignore = 16, Yes = 32, No = 64;
inline constexpr unsigned OkCancel = Ok | Cancel, YesNo = Yes | No, YesNoCancel = Yes | No | Cancel;
inline constexpr unsigned AbortRetryIgnore = Abort | Retry | Ignore;
}  // namespace buttons
using Buttons = unsigned;

// Answers: the modal results callers interpret. For dialogs of the system 1 accepts, 2 refuses, 3 stops
// and 6 accepts and places the displaced sessions by generation.
namespace answer {
inline constexpr int Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7;
inline constexpr int Accept = 1, Refuse = 2, Stop = 3, AcceptAndPlace = 6;
}  // namespace answer

// A stable name for the messages a program answers without a person (the batch front end, tests): they
// go by it, never by the wording, so rewording a message cannot change what they answer. Messages no
// one answers that way carry None.
enum class MessageId {
    None,
    CountingChecksQuestion,   // " ¿ HACER COMPROBACIONES ? " before a generation run
    InspectWarningsQuestion,  // warnings that do not stop generation: inspect them?
    SaveSolutionQuestion,     // "Salvar solución?" at the end of a generation run
    ModifiedSolutionQuestion, // "Solución NAME ha sido modificada. ¿Salvar?"
    ModifiedDataQuestion,     // "Archivo actual (NAME) han sido modificado. ¿Salvar?"
    CannotOpenFile,           // a file that cannot be read or written ("Imposible abrir archivo.")
};

// Message titles.
inline const std::string kTitleAttention = "Atenci\xF3n";
inline const std::string kTitleInformation = "Informaci\xF3n";
inline const std::string kTitleConfirm = "CONFIRMAR";

class Host {
public:
    virtual ~Host() = default;
    // A modal message; returns the answer code of the button pressed.
    virtual int message(const std::string& text, const std::string& title, MessageIcon icon, Buttons buttons) = 0;
    // The same message with its stable name. A Host that does not tell messages apart shows the text.
    virtual int message(MessageId id, const std::string& text, const std::string& title, MessageIcon icon,
                        Buttons buttons) {
        (void)id;
        return message(text, title, icon, buttons);
    }
    // Text of a status-line panel (panel 0 carries the long texts).
    virtual void setStatus(int panel, const std::string& text) = 0;
    // The hourglass cursor on or off.
    virtual void setBusy(bool busy) = 0;
    // File choices; an empty result means the person cancelled. Directories and results are native
    // file-system paths (UTF-8), not Windows-1252 texts.
    virtual std::string chooseOpenFile(const std::string& title, const std::string& filter, const std::string& dir) = 0;
    virtual std::string chooseSaveFile(const std::string& title, const std::string& filter, const std::string& dir,
                                       const std::string& suggested) = 0;
    // Asks for a line of text; false when cancelled.
    virtual bool askText(const std::string& title, const std::string& prompt, std::string& value) = 0;
    // Lets the windows react to pending input during long work.
    virtual void processPendingInput() = 0;
};

// Busy cursor and a status text for the length of a scope; both cleared afterwards.
class BusyScope {
public:
    BusyScope(Host& host, const std::string& status) : host_(host) {
        host_.setStatus(0, status);
        host_.setBusy(true);
    }
    ~BusyScope() {
        host_.setStatus(0, std::string());
        host_.setBusy(false);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    Host& host_;
};

}  // namespace sestavan
