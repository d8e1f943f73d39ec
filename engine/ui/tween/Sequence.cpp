/*
 * Builds a timeline from items and plays it by handing each child its own share of the sequence's
 * time. Every item gets a start and a span from Layout, which runs again in Begin because the
 * sequence's duration depends on them. Render turns the loop time into a position on that timeline
 * and calls Goto on the children it has reached. The done flags keep finished items from running
 * again until a forward loop or a rewind clears them.
 */
#include "engine/ui/tween/Sequence.h"

#include <algorithm>
#include <utility>

#include "engine/World.h"
#include "engine/ui/tween/TweenManager.h"
#include "runtime/Exception.h"

namespace Engine {

std::shared_ptr<Sequence> Sequence::Create() {
    auto sequence = std::make_shared<Sequence>();
    TweenManager::Add(sequence);
    return sequence;
}

void Sequence::CheckOpen() const {
    if (HasBegun() || !IsActive()) {
        throw System::InvalidOperationException("A sequence cannot change once it has started.");
    }
}

void Sequence::Add(Placement placement, const std::shared_ptr<Tween>& tween) {
    if (!tween) throw System::ArgumentNullException("tween");
    // Walks from this sequence up through its parents, so both the sequence itself and any
    // sequence that contains it are caught before a cycle can form.
    for (const Tween* at = this; at != nullptr; at = at->_parent) {
        if (at == tween.get()) throw System::ArgumentException("A sequence cannot contain itself.", "tween");
    }
    // A tween still in its delay has started too: its time would be lost.
    if (tween->_parent != nullptr || tween->HasBegun() || tween->Elapsed() > 0.0 || !tween->IsActive()) {
        throw System::InvalidOperationException(
            "Only a tween that has not started and is in no sequence can be added to one.");
    }
    // The last check before the first write: a rejected call leaves the sequence and the tween as
    // they were.
    CheckOpen();
    tween->_parent = this;
    _items.push_back(Item{placement, tween, {}});
    Layout();
}

Sequence& Sequence::Append(const std::shared_ptr<Tween>& tween) {
    Add(Placement::Append, tween);
    return *this;
}

Sequence& Sequence::Join(const std::shared_ptr<Tween>& tween) {
    Add(Placement::Join, tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    CheckOpen();
    Item item{Placement::Interval, nullptr, {}};
    // NaN fails the comparison and becomes 0 too.
    item.length = seconds > 0.0f ? seconds : 0.0;
    _items.push_back(std::move(item));
    Layout();
    return *this;
}

Sequence& Sequence::AppendCallback(System::Action<> callback) {
    if (!callback) throw System::ArgumentNullException("callback");
    CheckOpen();
    // No Layout is needed here, since a callback adds no length. Its start is set by the next
    // Layout, at the latest the one in Begin.
    _items.push_back(Item{Placement::Callback, nullptr, std::move(callback)});
    return *this;
}

void Sequence::Layout() {
    double end = 0.0;
    double lastStart = 0.0;
    for (Item& item : _items) {
        switch (item.placement) {
            case Placement::Append:
            case Placement::Join:
                // An endless child has an infinite span, which would push everything after it out
                // of reach.
                if (item.tween->_loops < 0) item.tween->SetLoops(1, item.tween->_loopType);
                item.start = item.placement == Placement::Append ? end : lastStart;
                item.span = item.tween->Span();
                if (item.placement == Placement::Append) lastStart = item.start;
                // A joined tween may outlast the appended one, and the next append then waits for
                // the longer of the two. After an append of 0.3 and a join of 0.5, the next piece
                // starts at 0.5.
                end = std::max(end, item.start + item.span);
                break;
            case Placement::Interval:
                item.start = end;
                item.span = item.length;
                end += item.length;
                break;
            case Placement::Callback:
                item.start = end;
                item.span = 0.0;
                break;
        }
    }
    SetDuration(end);
}

// Children's settings may have changed since they were appended.
void Sequence::Begin() { Layout(); }

bool Sequence::TargetAlive() const {
    // Finished children count too, so losing the target of one that has already played still ends
    // the sequence.
    return std::all_of(_items.begin(), _items.end(),
                       [](const Item& item) { return !item.tween || item.tween->TargetAlive(); });
}

void Sequence::OnKilled() {
    for (Item& item : _items) {
        if (item.tween) item.tween->DieSilently();
    }
}

void Sequence::OnRewind() {
    for (Item& item : _items) {
        item.done = false;
        if (item.tween && item.tween->HasBegun()) item.tween->Rewind();
    }
}

void Sequence::OnLoopStart(std::int64_t, bool backwards) {
    // A return loop moves the children back itself; a forward loop starts over from the children's
    // start values, applied last child first so the earliest wins where two move the same value.
    if (backwards) return;
    for (auto item = _items.rbegin(); item != _items.rend(); ++item) {
        item->done = false;
        if (!item->tween || !item->tween->HasBegun()) continue;
        item->tween->Rewind();
        item->tween->RenderLoop(0, 0.0, true);
    }
}

void Sequence::Render(double progress, double loopTime, bool backwards, bool silent) {
    // Linear time goes to the children as it is, so no rounding creeps into the overshoot they receive.
    double local = loopTime;
    // An ease that overshoots is held within the timeline.
    if (!IsLinear()) local = std::clamp(Eased(progress), 0.0, 1.0) * _duration;
    if (backwards) {
        for (auto item = _items.rbegin(); item != _items.rend(); ++item) {
            if (!item->tween || !item->tween->HasBegun()) continue;
            // Being silent, this also moves children that are already complete; only a killed one
            // refuses.
            item->tween->Goto(std::clamp(local - item->start, 0.0, item->span), true);
            if (item->tween->_state == State::Killed) return DieSilently();
        }
        return;
    }
    for (std::size_t i = 0; i < _items.size(); ++i) {
        Item& item = _items[i];
        // Skips rather than stops, because items are not sorted by start: a Join after an interval
        // begins with the tween before that interval.
        if (item.done || local < item.start) continue;
        if (item.placement == Placement::Callback) {
            item.done = true;
            if (!silent) World::SafeCall([&item] { item.callback(); });
        } else if (item.tween) {
            // The child's time includes its delay and loops, and stops at its span; whatever is
            // left over reaches the next item through `local`.
            const double childTime = std::min(local - item.start, item.span);
            item.tween->Goto(childTime, silent);
            if (item.tween->_state == State::Killed) return DieSilently();
            if (childTime >= item.span) item.done = true;
        } else {
            item.done = local >= item.start + item.span;
        }
        // A callback may have killed the sequence, in which case the later items must not run.
        if (_state == State::Killed || (!silent && !IsActive())) return;
    }
}

}  // namespace Engine
