#pragma once
// Timed sequences of components. Each waits for time, real time, the next
// frame, the end of the frame, a condition or a child sequence, and resumes
// at the step of the frame that wait belongs to. Sequences are kept by owner
// and name and end with their owner.
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace eng {

class Component;
class World;

class SequenceScheduler {
  public:
    // Reads the clock and the frame from `world`.
    explicit SequenceScheduler(const World& world);
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    // Runs the sequence to its first wait at once.
    void start(Component& owner, const std::string& name, Sequence seq);
    // Ends the owner's sequences of that name (all of them when null).
    void stop(Component& owner, const std::string* name);
    bool running(const Component& owner, const std::string& name) const;
    // The parent waits until the child, run under the parent's owner and name, ends.
    void runChild(Sequence::Handle parent, Sequence::Handle child);

    // Resumes sequences whose time, frame or condition has come.
    void resumeDue() { resume(false); }
    // Resumes sequences waiting for the end of this frame.
    void resumeEndOfFrame() { resume(true); }
    // Drops ended sequences from the list; waits while one is being resumed,
    // whose place in the list must not move.
    void compact();
    // Ends every sequence without resuming it.
    void clear();

  private:
    struct Entry {
        Ref<Component> owner;
        std::string name;
        Sequence::Handle handle;
        Sequence::Handle parent; // set on children
        float resumeAt = 0;
        int readyFrame = 0;
        bool dead = false;
    };

    void resume(bool endOfFrame);
    bool ready(const Entry& e, bool endOfFrame) const;
    void resumeEntry(size_t index);
    void armWait(Entry& e);

    const World& world_;
    std::vector<Entry> entries_;
    bool holdsDead_ = false;
    int resuming_ = 0;
};

} // namespace eng
