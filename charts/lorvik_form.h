// What the graphic exports need of a form: its caption in the current language and its graphic
// object. The form framework implements it; the exports take a form only through it.
#pragma once

#include <string>

namespace lorvik {

class ref_gr_obj_t;

class TLorvikFormIntf {
 public:
  virtual ~TLorvikFormIntf() = default;
  // The form's caption (UTF-8).
  virtual std::string GetCxCaption() const = 0;
  // The form's graphic object; nullptr for a form without one.
  virtual ref_gr_obj_t* Get_Ref_Gr_Obj() = 0;
};

}  // namespace lorvik
