// What a manual operation changed, and the history that undoes and redoes those changes. A change holds
// the records before and after the operation of every session, free text, subject line and assignment
// row it touched, and the solution's flags; undoing puts the before-records back and moves the grid
// cells of the touched sessions with them, so the store is exactly as it was.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "store/workspace.h"

namespace sestavan {

struct EditChange {
    struct SessionChange {
        int index = -1;
        Session before, after;
    };
    struct TextChange {
        int index = -1;
        FreeText before, after;
    };
    struct LineChange {
        int index = -1;
        SubjectLine before, after;
    };
    struct AssignmentChange {
        int index = -1;
        Assignment before, after;
    };
    std::vector<SessionChange> sessions;
    std::vector<TextChange> texts;
    std::vector<LineChange> lines;
    std::vector<AssignmentChange> assignments;
    // The connection tables before and after, kept only by a generation run that rearranged them.
    std::vector<Connection> connectionsBefore, connectionsAfter;
    bool connectionsChanged = false;
    uint8_t dirtyBefore = 0, dirtyAfter = 0;
    bool dataModifiedBefore = false, dataModifiedAfter = false;
    // The operation's name as the menu offers it ("Arrastrar", "Generar"); Windows-1252 bytes.
    std::string label;

    bool empty() const {
        return sessions.empty() && texts.empty() && lines.empty() && assignments.empty() && !connectionsChanged;
    }
    // Sessions whose place changed.
    int sessionsMoved() const;
};

// The state of the store before an operation, kept until the operation ends and its change is taken.
class ChangeRecorder {
public:
    // A generation run may rearrange the connections' tables as well: withConnections keeps them too.
    explicit ChangeRecorder(const Workspace& ws, bool withConnections = false);
    // The change from the state recorded to the workspace as it is now.
    EditChange finish(const Workspace& ws) const;
    // Whether the workspace still holds the same sessions and lines as when recorded, so that the change
    // can be undone record by record (a run that built a new session table cannot).
    bool sameShape(const Workspace& ws) const;

private:
    std::vector<Session> sessions_;
    std::vector<FreeText> texts_;
    std::vector<SubjectLine> lines_;
    std::vector<Assignment> assignments_;
    std::vector<Connection> connections_;
    bool withConnections_ = false;
    uint8_t dirty_ = 0;
    bool dataModified_ = false;
};

// Puts the workspace back to the state before the change (undo) or after it (redo).
void revertChange(Workspace& ws, const EditChange& change);
void reapplyChange(Workspace& ws, const EditChange& change);

class EditHistory {
public:
    static constexpr size_t kMaxSteps = 100;
    // Keeps a change to undo; forgets what could be redone.
    void push(EditChange change);
    bool canUndo() const { return undone_ < steps_.size(); }
    bool canRedo() const { return undone_ > 0; }
    // The names of the step an undo or a redo would take back or forth (empty when there is none).
    std::string undoLabel() const { return canUndo() ? steps_[steps_.size() - 1 - undone_].label : std::string(); }
    std::string redoLabel() const { return canRedo() ? steps_[steps_.size() - undone_].label : std::string(); }
    // Names the steps still without a name: those an operation just pushed (a placement whose displaced
    // lessons a generation then placed keeps that run's own step "Generar" after its own).
    void nameNewSteps(const std::string& label);
    // Undoes the last change still done; false when there is none. A change whose sessions, texts or
    // lines no longer stand as it left them (the timetable was replaced or generated meanwhile) is not
    // undone: the history is cleared instead.
    bool undo(Workspace& ws);
    bool redo(Workspace& ws);
    // A generation, a rebuild, opening or creating a solution: nothing before it can be undone.
    void clear() {
        steps_.clear();
        undone_ = 0;
    }
    size_t size() const { return steps_.size(); }
    // How many steps were ever pushed, so that a listener can tell how many an operation added; and the
    // k-th newest step still done (0 the newest), k below size() less what was undone.
    uint64_t pushCount() const { return pushes_; }
    const EditChange& newest(size_t k) const { return steps_[steps_.size() - 1 - undone_ - k]; }
    size_t doneSteps() const { return steps_.size() - undone_; }

private:
    std::deque<EditChange> steps_;  // oldest first
    uint64_t pushes_ = 0;
    size_t undone_ = 0;             // steps at the end that were undone
};

}  // namespace sestavan
