/*
 * Keeps a list of component-owned coroutines and resumes them as their waits fall due. Starting
 * one, or awaiting one inside another, appends an entry and runs it at once to its first wait,
 * which becomes a due time, frame or condition tested by an ordinary pass and an end-of-frame
 * pass. A child that ends resumes its parent in the same call. Ended entries are only marked dead,
 * because list indices are held across a resume; compact() erases them once nothing is being
 * resumed.
 */
#include "platform/core/SequenceScheduler.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace eng {

namespace {
// The scheduler resuming a sequence on this thread: a child awaited inside
// the body joins the same list.
thread_local SequenceScheduler* t_resuming = nullptr;
} // namespace

// Nothing may touch this object after the handoff: a child that ends without waiting resumes the
// parent inside this call, and the parent's frame may be gone on return.
void Sequence::await_suspend(Handle parent) {
    if (t_resuming)
        t_resuming->runChild(parent, release());
    else
        World::current()->runChildSequence(parent, release());
}

SequenceScheduler::SequenceScheduler(const World& world) : world_(world) {}

SequenceScheduler::~SequenceScheduler() {
    clear();
}

void SequenceScheduler::clear() {
    for (Entry& e : entries_)
        if (e.handle)
            e.handle.destroy();
    entries_.clear();
    holdsDead_ = false;
}

void SequenceScheduler::start(Component& owner, const std::string& name, Sequence seq) {
    if (!seq.valid())
        return;
    // A disabled component on an active object may still start sequences; only an inactive object
    // refuses.
    if (!owner.isActiveAndEnabled() && !owner.gameObject()->activeInHierarchy()) {
        LOG_WARN("sequence '%s' not started: object '%s' is inactive", name.c_str(), owner.name().c_str());
        return;
    }
    Entry e;
    e.owner = &owner;
    e.name = name;
    e.handle = seq.release();
    entries_.push_back(std::move(e));
    resumeEntry(entries_.size() - 1);
}

void SequenceScheduler::runChild(Sequence::Handle parent, Sequence::Handle child) {
    size_t pi = entries_.size();
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].handle == parent)
            pi = i;
    if (pi == entries_.size()) {
        // Not a scheduled sequence (should not happen): drop the child, the
        // parent goes on next frame.
        child.destroy();
        parent.promise().wait = {SequenceWait::Kind::NextFrame, 0, {}};
        return;
    }
    // Must be set before the child runs: a child that ends at once lets the parent reach its next
    // wait, which a later write here would overwrite.
    parent.promise().wait = {SequenceWait::Kind::Child, 0, {}};
    Entry e;
    e.owner = entries_[pi].owner;
    e.name = entries_[pi].name;
    e.handle = child;
    e.parent = parent;
    entries_.push_back(std::move(e));
    resumeEntry(entries_.size() - 1);
}

void SequenceScheduler::resumeEntry(size_t index) {
    ++resuming_;
    Sequence::Handle h = entries_[index].handle;
    SequenceScheduler* outer = t_resuming;
    t_resuming = this;
    h.promise().wait = {};
    h.resume();
    t_resuming = outer;
    Entry& e = entries_[index]; // the list may have grown
    // A child that ended at once may have carried this entry to its end in a nested call and
    // destroyed its frame, so h is not touched before this check.
    if (e.dead) {
        --resuming_;
        return;
    }
    if (!h.promise().done) {
        armWait(e);
        --resuming_;
        return;
    }
    Sequence::Handle parent = e.parent;
    h.destroy();
    // The entry is settled before the parent resumes, since the parent may start sequences and
    // grow the list, leaving e dangling.
    e.handle = {};
    e.dead = true;
    holdsDead_ = true;
    if (parent) {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].handle == parent && !entries_[i].dead) {
                resumeEntry(i);
                break;
            }
    }
    --resuming_;
}

void SequenceScheduler::armWait(Entry& e) {
    SequenceWait& w = e.handle.promise().wait;
    switch (w.kind) {
    case SequenceWait::Kind::Seconds:
        e.resumeAt = world_.time() + w.seconds;
        break;
    case SequenceWait::Kind::RealSeconds:
        e.resumeAt = world_.realtime() + w.seconds;
        break;
    case SequenceWait::Kind::EndOfFrame:
        // Asked for during frame 7, this is due at the end of frame 7; asked for between frames 7
        // and 8, at the end of frame 8.
        e.readyFrame = world_.inFrame() ? world_.frameCount() : world_.frameCount() + 1;
        break;
    case SequenceWait::Kind::None:
        // ready() has no case for None, so without this rewrite the sequence would never resume.
        w.kind = SequenceWait::Kind::NextFrame;
        [[fallthrough]];
    case SequenceWait::Kind::NextFrame:
        // A sequence started by an update in frame 7 is due in frame 8; the pass that follows the
        // updates of frame 7 must skip it.
        e.readyFrame = world_.frameCount() + 1;
        break;
    default:
        break;
    }
}

bool SequenceScheduler::ready(const Entry& e, bool endOfFrame) const {
    const SequenceWait& w = e.handle.promise().wait;
    switch (w.kind) {
    case SequenceWait::Kind::Seconds:
        // The margin absorbs float rounding in the summed clock: a wait due at 2.0 passes at
        // 1.9999995 instead of losing a frame.
        return !endOfFrame && world_.time() >= e.resumeAt - 1e-6f;
    case SequenceWait::Kind::RealSeconds:
        return !endOfFrame && world_.realtime() >= e.resumeAt - 1e-6f;
    case SequenceWait::Kind::NextFrame:
        return !endOfFrame && world_.frameCount() >= e.readyFrame;
    case SequenceWait::Kind::EndOfFrame:
        return endOfFrame && world_.frameCount() >= e.readyFrame;
    case SequenceWait::Kind::Until:
        // An empty condition counts as met.
        return !endOfFrame && (!w.until || w.until());
    default:
        return false;
    }
}

void SequenceScheduler::resume(bool endOfFrame) {
    ++resuming_;
    // Sequences started while this runs wait for the next pass.
    size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.dead || !e.handle)
            continue;
        if (!e.owner.get()) {
            e.handle.destroy();
            e.handle = {};
            e.dead = true;
            holdsDead_ = true;
            continue;
        }
        if (ready(e, endOfFrame))
            resumeEntry(i);
    }
    --resuming_;
}

void SequenceScheduler::stop(Component& owner, const std::string* name) {
    for (Entry& e : entries_) {
        // Children carry their parent's owner and name, so both are stopped together.
        if (e.dead || e.owner.ptrUnchecked() != &owner)
            continue;
        if (name && e.name != *name)
            continue;
        // All matches are marked before a frame is destroyed, so a destructor that asks running()
        // already sees them as ended.
        e.dead = true;
        holdsDead_ = true;
    }
    // Destroy frames after marking, children before their parents.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->dead && it->handle && it->owner.ptrUnchecked() == &owner) {
            it->handle.destroy();
            it->handle = {};
        }
}

bool SequenceScheduler::running(const Component& owner, const std::string& name) const {
    for (const Entry& e : entries_)
        if (!e.dead && e.owner.ptrUnchecked() == &owner && e.name == name)
            return true;
    return false;
}

void SequenceScheduler::compact() {
    // A destroyImmediate from a resumed body gets here in mid-pass; holdsDead_ stays set, so a
    // later call does the erasing.
    if (!holdsDead_ || resuming_ > 0)
        return;
    // Erasing keeps the order, and stop() relies on children standing after their parents.
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
    holdsDead_ = false;
}

} // namespace eng
