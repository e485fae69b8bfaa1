// The static events: order, repeats, removal and snapshots.
#include <vector>

#include "ShowroomFixture.h"
#include "platform/core/Component.h"
#include "showroom/MeshAnims.h"

using namespace showroom;
using namespace showroom::EventCenter;
using showroomtest::ShowroomWorld;

namespace {

// Checks the rules of the static events, using small components that log the calls they receive. A
// raise hands its bool to the handlers in the order they subscribed and works from the list as it
// stood when the raise began. Because the events are static they outlive a single test; the
// ShowroomWorld empties them when it is built and again when it goes, so it has to exist before
// anything subscribes. The last test follows camera events through MeshAnimManager to the panels
// it starts.
struct Listener : eng::Component {
    // Holds 1 or 0 from onExplode and 9 from onOther, so one list shows which method ran and in
    // what order.
    std::vector<int> got;
    void onExplode(bool on) { got.push_back(on ? 1 : 0); }
    void onOther(bool) { got.push_back(9); }
};

TEST(EventHub, HandlersRunInOrderAndRepeatsCountTwice) {
    ShowroomWorld w;
    auto* a = w.make("A")->addComponent<Listener>();
    auto* b = w.make("B")->addComponent<Listener>();
    UIEvent::ExplodeEvent.subscribe(a, &Listener::onExplode);
    UIEvent::ExplodeEvent.subscribe(b, &Listener::onExplode);
    UIEvent::ExplodeEvent.subscribe(a, &Listener::onExplode);
    UIEvent::ExplodeEvent.subscribe(a, &Listener::onOther);
    UIEvent::RaiseExplode(true);
    EXPECT_EQ(a->got, (std::vector<int>{1, 1, 9}));
    EXPECT_EQ(b->got, (std::vector<int>{1}));

    // Removing one of two equal pairs leaves the other; another method of the same object stays.
    UIEvent::ExplodeEvent.unsubscribe(a, &Listener::onExplode);
    a->got.clear();
    UIEvent::RaiseExplode(false);
    EXPECT_EQ(a->got, (std::vector<int>{0, 9}));
}

TEST(EventHub, RaiseWalksTheListAsItWasAndSkipsDestroyedSubscribers) {
    ShowroomWorld w;
    struct Remover : eng::Component {
        Listener* other = nullptr;
        int calls = 0;
        void onLight(bool) {
            ++calls;
            // The listener sits behind this component in the list, so the removal happens while
            // the raise is still on its way to it. On the second raise the pair is already gone
            // and the call must do nothing.
            UIEvent::LightFlareEvent.unsubscribe(other, &Listener::onExplode);
        }
    };
    auto* gone = w.make("Gone")->addComponent<Listener>();
    auto* r = w.make("R")->addComponent<Remover>();
    auto* l = w.make("L")->addComponent<Listener>();
    r->other = l;
    UIEvent::LightFlareEvent.subscribe(gone, &Listener::onExplode);
    UIEvent::LightFlareEvent.subscribe(r, &Remover::onLight);
    UIEvent::LightFlareEvent.subscribe(l, &Listener::onExplode);
    // Destroyed without unsubscribing, so its entry still heads the list when the raise starts.
    w.world.destroyImmediate(gone->gameObject());

    UIEvent::RaiseLightFlare(true); // the removal lands after this raise
    EXPECT_EQ(l->got, (std::vector<int>{1}));
    UIEvent::RaiseLightFlare(true);
    EXPECT_EQ(l->got, (std::vector<int>{1}));
    EXPECT_EQ(r->calls, 2);
    // Raising with nobody listening is quiet.
    ConfigEvent::RaiseClickBody(true);
}

TEST(EventHub, PanelManagerTakesSidesZeroAndOneOnly) {
    ShowroomWorld w;
    struct Probe : MeshAnimBase {
        std::vector<int> calls;
        void StartAnimation(bool forward) override { calls.push_back(forward ? 1 : 0); }
    };
    auto* mgr = w.make("Panels")->addComponent<MeshAnimManager>();
    auto* left = w.make("Left")->addComponent<Probe>();
    auto* right = w.make("Right")->addComponent<Probe>();
    mgr->leftRoot = left->gameObject();
    mgr->rightRoot = right->gameObject();
    w.frames(1);
    // Side 1 belongs to the right root and side 0 to the left. Side 2 matches neither, so both
    // probes end with a single call whose flag is the reach value.
    CameraEvent::RaiseCameraReachAngle(1, false);
    CameraEvent::RaiseCameraReachAngle(2, true);
    CameraEvent::RaiseCameraReachAngle(0, true);
    EXPECT_EQ(right->calls, (std::vector<int>{0}));
    EXPECT_EQ(left->calls, (std::vector<int>{1}));
    // A destroyed manager hears nothing more.
    w.world.destroyImmediate(mgr->gameObject());
    CameraEvent::RaiseCameraReachAngle(0, false);
    EXPECT_EQ(left->calls, (std::vector<int>{1}));
}

} // namespace
