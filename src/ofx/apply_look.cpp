// Apply look: pressing the Apply look button writes the chosen built-in look into every
// unanimated control of the look's scope, as one undoable edit.

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "look/controls.h"
#include "look/looks.h"
#include "look/parameter_names.h"
#include "ofx/actions.h"
#include "ofx/control_states.h"
#include "ofx/errors.h"
#include "ofx/instance.h"
#include "ofx/properties.h"
#include "ofx/property_reads.h"
#include "ofx/sky_params.h"
#include "ofx/suites.h"

namespace tavrin::ofx {
namespace {

constexpr const char* editLabel = "Apply Tavrin look";

// An open edit block of the host: everything written while it lives is one undo step. It is
// closed on every way out; close() ends it on the normal path and reports the host's answer.
class EditBlock {
 public:
  EditBlock(OfxParamSetHandle paramSet, const char* label) : paramSet_(paramSet) {
    check(params().paramEditBegin(paramSet_, label));
  }
  EditBlock(const EditBlock&) = delete;
  EditBlock& operator=(const EditBlock&) = delete;
  ~EditBlock() {
    if (paramSet_ != nullptr) {
      // Already failing: the first error is the one reported.
      static_cast<void>(params().paramEditEnd(paramSet_));
    }
  }

  void close() { check(params().paramEditEnd(std::exchange(paramSet_, nullptr))); }

 private:
  OfxParamSetHandle paramSet_;
};

bool animated(OfxParamHandle param) {
  unsigned int keys = 0;
  check(params().paramGetNumKeys(param, &keys));
  return keys > 0;
}

// The varargs value of a choice is an int, of a continuous control a double; a look's choice
// values are whole numbers, so truncation is exact.
void setValue(OfxParamHandle param, const Control& control, double value) {
  check(control.isChoice() ? params().paramSetValue(param, static_cast<int>(value))
                           : params().paramSetValue(param, value));
}

// The look the user chose. A host answering an option the control does not have must not get
// the default look.
int chosenLook(const Instance& instance) {
  static const std::size_t lookControl = controlIndex(names::lookControl).value();
  int chosen = 0;
  check(params().paramGetValue(instance.controlHandles.at(lookControl), &chosen));
  require(chosen >= 0 && static_cast<std::size_t>(chosen) < lookNames().size(), kOfxStatErrValue);
  return chosen;
}

// An instance without a handle for every control raises std::out_of_range.
void changed(const Instance& instance, OfxPropertySetHandle inArgs) {
  if (stringOr(inArgs, kOfxPropChangeReason, "") != kOfxChangeUserEdited ||
      stringOr(inArgs, kOfxPropName, "") != names::applyLookButton) {
    return;
  }
  const Settings look = lookSettings(chosenLook(instance));

  EditBlock edit(instance.paramSet, editLabel);
  const std::vector<Control>& table = controls();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Control& control = table[i];
    if (control.scope != Scope::look) {
      continue;
    }
    const OfxParamHandle param = instance.controlHandles.at(i);
    if (!animated(param)) {
      setValue(param, control, look.*control.member);
    }
  }
  edit.close();
}

}  // namespace

OfxStatus instanceChanged(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs,
                          OfxPropertySetHandle) {
  void* data = nullptr;
  if (const OfxStatus status =
          prop().propGetPointer(properties(effect), kOfxPropInstanceData, 0, &data);
      status != kOfxStatOK) {
    return status;
  }
  if (data == nullptr) {
    return kOfxStatReplyDefault;  // a change on an effect without instance state
  }
  const Instance& changedInstance = *static_cast<const Instance*>(data);
  changed(changedInstance, inArgs);
  skyChanged(changedInstance, inArgs);
  // A change of time leaves every value as it was set.
  if (stringOr(inArgs, kOfxPropChangeReason, "") != kOfxChangeTime) {
    showControlStates(changedInstance, realOr(inArgs, kOfxPropTime, 0));
  }
  return kOfxStatOK;
}

}  // namespace tavrin::ofx
