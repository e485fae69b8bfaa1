#pragma once
#include "platform/core/Component.h"

namespace eng {
struct AdsConfiguration;
}

namespace profile {

// The privacy dialog the offline advertising layer shows when asked. Once
// accepted it stays away until the profile is cleared.
class AdsPrivacyDialog : public eng::Component {
  public:
    eng::Ref<eng::GameObject> dialog; // the panel; this component sits on an active object
    eng::Ref<eng::GameObject> title;
    eng::Ref<eng::GameObject> links;
    eng::Ref<eng::GameObject> frame;
    eng::Ref<eng::GameObject> acceptButton;

    void awake() override;
    void onDestroy() override;
    void Accept();
    void present(const eng::AdsConfiguration& config);

    static void reflect(eng::TypeBuilder<AdsPrivacyDialog>& b);
};

} // namespace profile
