/*
 * Turns one frame of input into UI events. Each Process call sends the selected object its update,
 * runs the touches or the mouse through the pointers, then sends key presses to the selection. A
 * pointer takes the same path whatever drives it: a raycast finds the object under it, EnterExit
 * brings its hover chain up to date, and Press, Drag and Release work on its own PointerEventData.
 * Handlers may destroy objects or switch the system off while they run, so many steps read an
 * object again through a Ref after an event, and a disable in mid-frame clears the pointers only
 * when the frame is done.
 */
#include "engine/ui/events/EventSystem.h"

#include <algorithm>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasWalk.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/canvas/SortingLayer.h"
#include "engine/ui/events/ExecuteEvents.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "engine/ui/layout/LayoutComponentInfo.h"
#include "engine/ui/widgets/ISelectableTarget.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(EventSystem, "Engine.EventSystem", "Engine") { type.Base<Behaviour>(); }

namespace {

// Two presses of one object within this many seconds count as a double click.
constexpr float kMultiClickSeconds = 0.3f;

// What GetComponent<GraphicRaycaster>() finds, with the cast remembered per component type: every
// raycast asks it of every canvas.
const GraphicRaycaster* RaycasterOf(const Canvas& canvas) {
    for (const auto& component : canvas.GetGameObject().Components()) {
        if (const auto* raycaster = ExecuteEvents::HandlerPart<GraphicRaycaster>(*component)) {
            // The first raycaster on the object decides. When it is disabled the canvas counts as
            // having none, and no later component is looked at.
            return raycaster->IsEnabled() ? raycaster : nullptr;
        }
    }
    return nullptr;
}

// An entry whose object has been destroyed reads as null, so it matches no live object.
bool Contains(const std::vector<Ref<GameObject>>& list, const GameObject* object) {
    return std::any_of(list.begin(), list.end(),
                       [&](const Ref<GameObject>& entry) { return entry.Get() == object; });
}

// True when `object` is `of` or one of its ancestors.
bool IsSelfOrAncestor(const GameObject& object, const GameObject& of) {
    return of.GetTransform().IsChildOf(object.GetTransform());
}

// One willing selectable is enough: a disabled one is passed over and the search goes on. A
// component that is not a behaviour has no enabled state and is asked as it is.
bool SelectsOnPress(const GameObject& object) {
    for (const auto& component : object.Components()) {
        const auto* target = ExecuteEvents::HandlerPart<ISelectableTarget>(*component);
        if (target == nullptr) continue;
        // The behaviour flag is tested first because the static_cast is valid only for a component
        // that really is a Behaviour.
        if (LayoutComponentInfo::Of(*component).behaviour &&
            !static_cast<const Behaviour&>(*component).IsActiveAndEnabled())
            continue;
        if (target->SelectsOnPress()) return true;
    }
    return false;
}

}  // namespace

EventSystem::EventSystem()
    : _mouse{PointerState(this), PointerState(this), PointerState(this)}, _lastTouch(this) {
    // The array index is the mouse button number, and the id follows from it: button 0 gets -1,
    // button 1 gets -2 and button 2 gets -3. The cast needs PointerButton to be numbered like the
    // buttons Input is asked for.
    for (int button = 0; button < 3; ++button) {
        PointerEventData& data = _mouse[static_cast<std::size_t>(button)].data;
        data.pointerId = -1 - button;
        data.button = static_cast<PointerButton>(button);
    }
}

EventSystem* EventSystem::Current() {
    // The list is in the order of enabling, so the search starts at its end. An entry whose system
    // has been destroyed is passed over, and the one enabled before it becomes current.
    for (auto at = _enabled.rbegin(); at != _enabled.rend(); ++at) {
        if (EventSystem* system = at->Get()) return system;
    }
    return nullptr;
}

void EventSystem::OnEnable() {
    // Dead entries are removed here too, since a system destroyed without OnDisable never takes
    // itself out. Appending at the end makes a system that is enabled again the current one.
    std::erase_if(_enabled, [](const Ref<EventSystem>& system) { return system.Get() == nullptr; });
    _enabled.emplace_back(this);
    _lastMousePosition = {Input::MousePosition().x, Input::MousePosition().y};
    // The mouse has to move, press or scroll again before it hovers. ProcessMouse compares with
    // the position stored just above.
    _mouseActive = false;
}

void EventSystem::OnDisable() {
    std::erase_if(_enabled,
                  [this](const Ref<EventSystem>& system) { return system.Get() == this || !system; });
    // A handler that disables the system while it runs: the pointer it is working on must outlive it.
    if (_processing) {
        // Process sees this flag after its last handler has returned and drops the pointers then.
        // Clearing _touches here would destroy the state a caller further up the stack still
        // refers to.
        _dropPending = true;
    } else {
        DropPointers();
    }
}

// Without events: what the pointers were over may itself be going away.
void EventSystem::DropPointers() {
    for (PointerState& pointer : _mouse) {
        const PointerEventData fresh(this);
        PointerEventData& data = pointer.data;
        // Id and button are set only in the constructor, so they are carried over the reset.
        // Otherwise the three mouse pointers could no longer be told apart.
        const int id = data.pointerId;
        const PointerButton button = data.button;
        data = fresh;
        data.pointerId = id;
        data.button = button;
        pointer.hovered.clear();
        pointer.lastPress = nullptr;
        pointer.pressed = false;
    }
    _touches.clear();
    // The click history goes too: the first tap after the system is enabled again counts as a
    // single click. The selection is not touched here and outlives the disable.
    _lastTouch = PointerState(this);
    _primaryOver = nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
    // A select or deselect handler that changes the selection would start a second change inside
    // the first. Such a call is refused with a warning, and the outer change goes on.
    if (_selecting) {
        Console::Warning("Attempting to select " +
                         (selected != nullptr ? "'" + selected->Name() + "'" : "nothing") +
                         " while already selecting an object.");
        return;
    }
    // A destroyed selection reads as null, so clearing the selection then ends here without an
    // event.
    if (selected == _selected.Get()) return;
    _selecting = true;
    // Clears the flag on every way out of the function, an exception included. A flag left set
    // would refuse every later selection.
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{_selecting};
    BaseEventData data(this);
    // During OnDeselect the current selection is still the old object, and during OnSelect it is
    // already the new one.
    if (GameObject* old = _selected.Get()) ExecuteEvents::Execute(old, data, &IDeselectHandler::OnDeselect);
    _selected = selected;
    if (selected != nullptr) ExecuteEvents::Execute(selected, data, &ISelectHandler::OnSelect);
}

// The answer is that of the last processed frame. ProcessFrame clears _primaryOver first and sets
// it again while it handles the pointers.
bool EventSystem::IsPointerOverGameObject() const { return _primaryOver.Get() != nullptr; }

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 screenPoint) {
    std::vector<GameObject*> hits;
    // Canvases come in draw order, back to front, so they are walked in reverse. Each raycaster
    // adds its hits to the same list, which keeps those of the front canvas first.
    const std::vector<const Canvas*> order = CanvasWalk::DrawOrder();
    for (auto at = order.rbegin(); at != order.rend(); ++at) {
        if (const GraphicRaycaster* raycaster = RaycasterOf(**at)) raycaster->Raycast(screenPoint, hits);
    }
    return hits;
}

// One pass over the hierarchy (the pointer is raycast every frame): the last hit of each canvas is its
// topmost, and the canvas drawn last among those with a hit wins, as in CanvasWalk::DrawOrder.
GameObject* EventSystem::RaycastTopmost(Vector2 screenPoint) {
    // The defaulted comparison goes through the fields in the order they are declared: layer, then
    // order, then sequence. Layer 1 with order -100 therefore beats layer 0 with order 100, and
    // moving a field changes which canvas wins.
    struct Key {
        int layer = 0;
        int order = 0;
        int sequence = 0;
        auto operator<=>(const Key&) const = default;
    };
    GameObject* best = nullptr;
    Key bestKey;
    const Canvas* current = nullptr;
    int sequence = 0;
    CanvasWalk::ForEachGraphicAtAll(
        screenPoint, [](const Canvas& canvas) { return RaycasterOf(canvas) != nullptr; },
        [&](const GraphicVisit& visit) {
            // The number goes up whenever the walk passes to another canvas. Between two canvases
            // of equal layer and order it lets the one reached later win.
            if (visit.canvas != current) {
                current = visit.canvas;
                ++sequence;
            }
            if (!GraphicRaycaster::Hits(visit, screenPoint)) return;
            const Key key{SortingLayer::GetLayerValueFromID(current->SortingLayerID()),
                          current->SortingOrder(), sequence};
            // Graphics met in one run of a canvas have equal keys. Replacing on equal, not just on
            // greater, makes the later one win, which is drawn on top.
            if (best == nullptr || !(key < bestKey)) {
                best = &visit.graphic->GetGameObject();
                bestKey = key;
            }
        });
    return best;
}

void EventSystem::Process() {
    // The _processing test keeps a handler that calls Process from starting a second frame on
    // pointers that are in the middle of an event.
    if (!IsActiveAndEnabled() || _processing) return;
    _processing = true;
    ProcessFrame();
    _processing = false;
    // A handler disabled the system during the frame. No pointer state is in use any more, so the
    // drop that OnDisable put off can be done.
    if (_dropPending) {
        _dropPending = false;
        DropPointers();
    }
}

void EventSystem::ProcessFrame() {
    _primaryOver = nullptr;
    // Sent before the pointers, but its result is read only at the end: a used update holds back
    // the keys and not the pointer events.
    const bool used = SendUpdateSelected();
    // Touches and the mouse share button 0: while a finger is down (or lifted this frame) it is the
    // pointer.
    if (Input::TouchCount() > 0) {
        // Sends the exits the mouse still owes before the touches take over. Without this the
        // object under the mouse would stay entered for as long as the finger is down.
        if (_mouseActive) EnterExit(_mouse[0], nullptr);
        _mouseActive = false;
        ProcessTouches();
    } else {
        // Needed even with no touch in the input: states whose finger has vanished are ended here,
        // before the mouse is looked at.
        ProcessTouches();
        ProcessMouse();
    }
    // Stored after the pointers have run, so that a position left behind by a touch is not taken
    // for mouse motion in the next frame.
    _lastMousePosition = {Input::MousePosition().x, Input::MousePosition().y};
    if (!used && IsActiveAndEnabled()) SendNavigation();
}

bool EventSystem::SendUpdateSelected() {
    GameObject* selected = _selected.Get();
    if (selected == nullptr) return false;
    BaseEventData data(this);
    ExecuteEvents::Execute(selected, data, &IUpdateSelectedHandler::OnUpdateSelected);
    return data.Used();
}

void EventSystem::SendNavigation() {
    struct Arrow {
        KeyCode key;
        MoveDirection direction;
        Vector2 vector;
    };
    static constexpr Arrow kArrows[] = {
        {KeyCode::LeftArrow, MoveDirection::Left, {-1.0f, 0.0f}},
        {KeyCode::RightArrow, MoveDirection::Right, {1.0f, 0.0f}},
        {KeyCode::UpArrow, MoveDirection::Up, {0.0f, 1.0f}},
        {KeyCode::DownArrow, MoveDirection::Down, {0.0f, -1.0f}},
    };
    // Only the first pressed arrow in table order counts. With Left and Up pressed in the same
    // frame just the left move is sent, and the break ends the search even when nothing is
    // selected.
    for (const Arrow& arrow : kArrows) {
        if (!Input::GetKeyDown(arrow.key)) continue;
        if (GameObject* selected = _selected.Get()) {
            AxisEventData data(this);
            data.moveDir = arrow.direction;
            data.moveVector = arrow.vector;
            ExecuteEvents::Execute(selected, data, &IMoveHandler::OnMove);
        }
        break;
    }
    // Read again after each event: a move or a submit may change the selection.
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) {
        if (GameObject* selected = _selected.Get()) {
            BaseEventData data(this);
            ExecuteEvents::Execute(selected, data, &ISubmitHandler::OnSubmit);
        }
    }
    if (Input::GetKeyDown(KeyCode::Escape)) {
        if (GameObject* selected = _selected.Get()) {
            BaseEventData data(this);
            ExecuteEvents::Execute(selected, data, &ICancelHandler::OnCancel);
        }
    }
}

// Works in two passes. The first ends pointers whose finger is no longer listed, the second walks
// the frame's touches, makes a state for a new finger and removes it after the lift.
void EventSystem::ProcessTouches() {
    const std::vector<Touch>& touches = Input::Touches();
    // A pointer whose finger is gone without a lift (input reset) ends quietly.
    for (std::size_t i = 0; i < _touches.size();) {
        const int finger = _touches[i].fingerId;
        const bool present = std::any_of(touches.begin(), touches.end(),
                                         [&](const Touch& touch) { return touch.fingerId == finger; });
        if (present) {
            ++i;
            continue;
        }
        // Taken out of the list before Abandon sends events, so the state is no longer in _touches
        // while handlers run. The erase moves the next entry to index i, which is why i does not
        // advance.
        TouchState gone = std::move(_touches[i]);
        _touches.erase(_touches.begin() + static_cast<std::ptrdiff_t>(i));
        Abandon(gone.state);
        // The shared pointer position jumped with the reset; that is no mouse motion.
        _lastMousePosition = {Input::MousePosition().x, Input::MousePosition().y};
    }
    bool first = true;
    // By index, on copies: handlers cannot touch the input state, but the list is Input's own.
    for (std::size_t t = 0; t < touches.size() && IsActiveAndEnabled(); ++t) {
        const Touch touch = touches[t];
        const bool began = touch.phase == TouchPhase::Began;
        const bool ended = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        auto found = std::find_if(_touches.begin(), _touches.end(),
                                  [&](const TouchState& state) { return state.fingerId == touch.fingerId; });
        if (found == _touches.end()) {
            // A finger that ends without a state, for example after DropPointers, has no press to
            // finish and gets no events.
            if (ended) continue;
            // The finger need not be landing: after DropPointers one that is still down gets a new
            // state here. It hovers, but with no press seen it neither drags nor clicks.
            _touches.push_back(TouchState{touch.fingerId, PointerState(this)});
            found = _touches.end() - 1;
            // A new finger continues the last one's clicks, so a double tap counts two.
            found->state.lastPress = _lastTouch.lastPress;
            found->state.data.clickTime = _lastTouch.data.clickTime;
            found->state.data.clickCount = _lastTouch.data.clickCount;
        }
        const int finger = touch.fingerId;
        // Points into _touches and stays valid until the erase at the end of this step. No handler
        // can change the vector meanwhile: a nested Process returns at once and a disable only
        // marks the drop as pending.
        PointerState* pointer = &found->state;
        PointerEventData& data = pointer->data;
        data.pointerId = finger;
        data.button = PointerButton::Left;
        data.position = touch.position;
        // A landing has no motion of its own, so its delta is zero.
        data.delta = began ? Vector2::Zero() : touch.deltaPosition;
        data.scrollDelta = Vector2::Zero();
        GameObject* over = RaycastTopmost(touch.position);
        data.pointerCurrentRaycast = over;
        // The first finger is the primary pointer while it is down; a lifted one is over nothing.
        if (first && !ended) _primaryOver = over;
        first = false;
        // Comes before Press, so an object gets its enter before its down.
        EnterExit(*pointer, over);
        if (began) {
            Press(*pointer, over);
            continue;
        }
        // Motion in the frame of the lift is still sent as a drag, before Release ends the drag.
        if (pointer->pressed && data.IsPointerMoving()) Drag(*pointer);
        if (!ended) continue;
        // A cancelled touch still sends up and end drag, but no click.
        if (touch.phase == TouchPhase::Canceled) data.eligibleForClick = false;
        Release(*pointer, over);
        EnterExit(*pointer, nullptr);
        // Saved before the state is erased. The next finger starts from these values, which is how
        // two taps with separate touches become a double click.
        _lastTouch.lastPress = pointer->lastPress;
        _lastTouch.data.clickTime = data.clickTime;
        _lastTouch.data.clickCount = data.clickCount;
        std::erase_if(_touches, [&](const TouchState& state) { return state.fingerId == finger; });
    }
}

void EventSystem::ProcessMouse() {
    const Vector2 position{Input::MousePosition().x, Input::MousePosition().y};
    const float wheel = Input::MouseScrollDelta().y;
    if (!_mouseActive) {
        // Any sign of the mouse itself wakes it: a changed position, the wheel or a button going
        // down. Until then it hovers nothing.
        _mouseActive = position != _lastMousePosition || wheel != 0.0f || Input::GetMouseButtonDown(0) ||
                       Input::GetMouseButtonDown(1) || Input::GetMouseButtonDown(2);
        if (!_mouseActive) return;
        // The first frame of the mouse moves nothing: there is no earlier mouse position.
        for (PointerState& pointer : _mouse) pointer.data.position = position;
    }
    GameObject* over = RaycastTopmost(position);
    _primaryOver = over;
    // All three pointers follow the position, though only the left one hovers, so a drag with
    // another button has its own delta.
    for (PointerState& pointer : _mouse) {
        pointer.data.delta = position - pointer.data.position;
        pointer.data.position = position;
        pointer.data.pointerCurrentRaycast = over;
        pointer.data.scrollDelta = Vector2::Zero();
    }
    // Only the left pointer hovers; the other buttons press, drag and release.
    EnterExit(_mouse[0], over);
    // The system is checked before each button, because a handler of the one before may have
    // switched it off.
    for (int button = 0; button < 3 && IsActiveAndEnabled(); ++button) {
        PointerState& pointer = _mouse[static_cast<std::size_t>(button)];
        if (Input::GetMouseButtonDown(button)) {
            Press(pointer, over);
        } else if (Input::GetMouseButtonUp(button)) {
            if (pointer.pressed && pointer.data.IsPointerMoving()) Drag(pointer);
            Release(pointer, over);
        } else if (pointer.pressed && pointer.data.IsPointerMoving()) {
            Drag(pointer);
        }
    }
    if (wheel != 0.0f && IsActiveAndEnabled()) {
        PointerEventData& data = _mouse[0].data;
        data.scrollDelta = {0.0f, wheel};
        // Starts at the object under the pointer and goes up to the nearest scroll handler, so a
        // list scrolls while one of its rows is on top.
        ExecuteEvents::ExecuteHierarchy(over, data, &IScrollHandler::OnScroll);
    }
}

// The order is fixed: the old selection ends, the new one is made, the down is sent, the click
// count is worked out, and last the drag handler is told that a drag may follow.
void EventSystem::Press(PointerState& pointer, GameObject* over) {
    PointerEventData& data = pointer.data;
    data.Reset();
    data.eligibleForClick = true;
    data.delta = Vector2::Zero();
    data.dragging = false;
    // Drag measures the threshold from this point.
    data.pressPosition = data.position;
    data.pointerCurrentRaycast = over;
    pointer.pressed = true;

    // A press elsewhere than the selection's own select handler ends the selection.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(over) != _selected.Get())
        SetSelectedGameObject(nullptr);

    GameObject* pressed = ExecuteEvents::GetEventHandler<IPointerDownHandler>(over);
    const bool hasDown = pressed != nullptr;
    // An object that handles only clicks still becomes pointerPress this way. Without it Release
    // would have nothing to compare with the click handler and would send no click.
    if (!hasDown) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // Taken before any handler runs, so that a destroyed object reads as null afterwards.
    const Ref<GameObject> pressedRef(pressed);
    // Only the primary button selects, as only it presses a selectable.
    if (pressed != nullptr && data.button == PointerButton::Left && SelectsOnPress(*pressed)) {
        SetSelectedGameObject(pressed);
    }
    // The select handlers may have destroyed it.
    pressed = pressedRef.Get();
    if (hasDown && pressed != nullptr)
        ExecuteEvents::Execute(pressed, data, &IPointerDownHandler::OnPointerDown);
    pressed = pressedRef.Get();

    // The time is measured from press to press. Presses of one object at 0.0, 0.2 and 0.6 seconds
    // count 1, 2 and 1, because the last gap of 0.4 is not below 0.3. A press of another object
    // starts again at 1.
    const float now = static_cast<float>(Time::UnscaledTime());
    if (pressed != nullptr && pressed == pointer.lastPress.Get() &&
        now - data.clickTime < kMultiClickSeconds) {
        ++data.clickCount;
    } else {
        data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress = pressed;
    data.rawPointerPress = over;
    pointer.lastPress = pressed;

    // Looked up from the object under the pointer and not from the pressed one, so the two may
    // differ. Drag settles which of them keeps the pointer.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    if (GameObject* drag = data.pointerDrag.Get()) {
        ExecuteEvents::Execute(drag, data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }
}

void EventSystem::Drag(PointerState& pointer) {
    PointerEventData& data = pointer.data;
    if (data.pointerDrag.Get() == nullptr) return;
    if (!data.dragging) {
        // Measured from the press and not from the last frame, so slow motion adds up. Both sides
        // are squared to avoid a root: with a threshold of 10 a move of 9 gives 81 < 100 and
        // waits, a move of 10 gives 100 and starts the drag.
        const Vector2 moved = data.position - data.pressPosition;
        const float threshold = static_cast<float>(_dragThreshold);
        if (Vector2::Dot(moved, moved) < threshold * threshold) return;
        ExecuteEvents::Execute(data.pointerDrag.Get(), data, &IBeginDragHandler::OnBeginDrag);
        // Set after the event, so OnBeginDrag still sees dragging as false.
        data.dragging = true;
    }
    // A drag taken by another object than the pressed one (a list under a button) ends the press.
    if (GameObject* pressed = data.pointerPress.Get();
        pressed != nullptr && pressed != data.pointerDrag.Get()) {
        ExecuteEvents::Execute(pressed, data, &IPointerUpHandler::OnPointerUp);
        data.eligibleForClick = false;
        // Makes sure the up is sent once: later drag frames and Release find no pressed object.
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    // Read again, because the begin drag or up handlers may have destroyed it.
    if (GameObject* drag = data.pointerDrag.Get()) ExecuteEvents::Execute(drag, data, &IDragHandler::OnDrag);
}

void EventSystem::Release(PointerState& pointer, GameObject* over) {
    PointerEventData& data = pointer.data;
    data.pointerCurrentRaycast = over;
    pointer.pressed = false;
    const Ref<GameObject> overRef(over);
    if (GameObject* pressed = data.pointerPress.Get()) {
        ExecuteEvents::Execute(pressed, data, &IPointerUpHandler::OnPointerUp);
    }
    // Looked up from the object under the pointer after the up was sent. A release over a child of
    // the pressed button still finds the button and clicks, while a release over another handler
    // does not.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(overRef.Get());
    if (GameObject* pressed = data.pointerPress.Get();
        pressed != nullptr && pressed == clickHandler && data.eligibleForClick) {
        ExecuteEvents::Execute(pressed, data, &IPointerClickHandler::OnPointerClick);
    }
    // Worked out once for both events, so the drop is still sent when the end drag handler
    // destroys the dragged object.
    const bool wasDragging = data.dragging && data.pointerDrag.Get() != nullptr;
    if (wasDragging) ExecuteEvents::Execute(data.pointerDrag.Get(), data, &IEndDragHandler::OnEndDrag);
    if (wasDragging) ExecuteEvents::ExecuteHierarchy(overRef.Get(), data, &IDropHandler::OnDrop);
    // Leaves nothing of this press for later frames. lastPress and the click time stay, as the
    // next press needs them for its count.
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerDrag = nullptr;
    data.dragging = false;
}

void EventSystem::Abandon(PointerState& pointer) {
    if (pointer.pressed) {
        pointer.data.eligibleForClick = false;
        Release(pointer, nullptr);
    }
    EnterExit(pointer, nullptr);
}

// Sends only the difference between the old hover chain and the new one. With icon, button and
// card hovered and the target a label directly on the card, icon and button exit, the card is kept
// without an event, and the label enters. The new chain is label, card.
void EventSystem::EnterExit(PointerState& pointer, GameObject* target) {
    PointerEventData& data = pointer.data;
    if (target != nullptr && target == data.pointerEnter.Get()) return;
    if (target == nullptr && pointer.hovered.empty()) {
        data.pointerEnter = nullptr;
        return;
    }
    // Exits first, innermost first, for everything hovered that is not the target or above it.
    std::vector<Ref<GameObject>> kept;
    const std::vector<Ref<GameObject>> previous = std::move(pointer.hovered);
    pointer.hovered.clear();
    // An exit handler may destroy the target. It then reads as null and no enters follow.
    const Ref<GameObject> targetRef(target);
    for (const Ref<GameObject>& entry : previous) {
        GameObject* object = entry.Get();
        if (object == nullptr) continue;
        if (targetRef.Get() != nullptr && IsSelfOrAncestor(*object, *targetRef.Get())) {
            kept.push_back(entry);
        } else {
            ExecuteEvents::Execute(object, data, &IPointerExitHandler::OnPointerExit);
        }
    }
    data.pointerEnter = targetRef;
    if (targetRef.Get() == nullptr) return;
    // Then enters, from the target up to the first object still hovered. The chain is taken first: an
    // enter handler may change the hierarchy.
    std::vector<Ref<GameObject>> entering;
    for (Transform* at = &targetRef->GetTransform(); at != nullptr; at = at->Parent()) {
        GameObject& object = at->GetGameObject();
        // Everything above the first kept object is already entered, so the climb stops here.
        if (Contains(kept, &object)) break;
        entering.emplace_back(&object);
    }
    for (const Ref<GameObject>& entry : entering) {
        if (GameObject* object = entry.Get())
            ExecuteEvents::Execute(object, data, &IPointerEnterHandler::OnPointerEnter);
    }
    // The entered objects lie below the kept ones, so putting them first keeps the list innermost
    // first. The next exits rely on that order.
    pointer.hovered = std::move(entering);
    pointer.hovered.insert(pointer.hovered.end(), kept.begin(), kept.end());
}

}  // namespace Engine
