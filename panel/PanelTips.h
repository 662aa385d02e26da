#pragma once
// The control panel's tooltips: for each switch and parameter, one sentence of what it does in
// the lighting model and the name of what it sets in the shader file ("none: ..." for what the
// file does not hold). The panel and the split view's controls show them on hover.

struct PanelTip {
    const char* sentence;
    const char* name;
};
struct PanelSwitchTip {
    int key;  // the switch's key
    PanelTip tip;
};
extern const PanelSwitchTip kPanelSwitchTips[];
extern const int kPanelSwitchTipCount;

extern const PanelTip kGlobalAmbientTip;
// A light's parameters, in the order the panel shows them.
enum LightTip {
    kLightAmbientTip,
    kLightDiffuseTip,
    kLightSpecularTip,
    kLightPositionTip,
    kLightDirectionTip,
    kLightMarkerTip,
    kLightConeTip,
    kLightSpotExponentTip,
    kLightAttenuatedTip,
    kLightAttenuationTip,
    kLightTipCount
};
extern const PanelTip kLightTips[kLightTipCount];
enum MaterialTip {
    kMaterialPresetTip,
    kMaterialEmissiveTip,
    kMaterialAmbientTip,
    kMaterialDiffuseTip,
    kMaterialSpecularTip,
    kMaterialExponentTip,
    kMaterialFresnelTip,
    kMaterialTipCount
};
extern const PanelTip kMaterialTips[kMaterialTipCount];
// The inspection controls, the split view's controls and the panel's own place.
enum InspectTip {
    kInspectOutputTip,
    kInspectViewLightTip,
    kInspectArrowsTip,
    kInspectConeTip,
    kInspectProbeTip,
    kInspectTipCount
};
extern const PanelTip kInspectTips[kInspectTipCount];
enum SplitTip {
    kSplitSwitchTip,
    kSplitSideTip,
    kSplitDifferenceTip,
    kSplitTimesTip,
    kSplitTipCount
};
extern const PanelTip kSplitTips[kSplitTipCount];
extern const PanelTip kDockTip;

// The tooltip of the control drawn last, while the pointer rests on it.
void showTip(const PanelTip& tip);
