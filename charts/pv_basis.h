// The abstract bases of visualisation screens: screens of layers that show graphics together
// on one window, kept in screen lists. Every list operation and the drawing of a screen belong
// to the derived classes of the visualisation programs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/graphic_records.h"

namespace lorvik {

struct system_rec_t;
struct system_GUI_rec_t;
struct DB_text_t;
struct gr_handle_ges_t;
struct TMG_rec_t;
class ref_gr_obj_t;

// The background grid of a screen or layer.
struct raster_rec_t {
  bool raster_b = false;
  double raster_width = 0, raster_height = 0;
  TColor raster_color = 0;
  uint8_t raster_style = 0;
  int32_t zg3 = 0;
};

// The control a visualisation object shows on; the form layer supplies it.
class TPVParentControl {
 public:
  virtual ~TPVParentControl() = default;
};

class TPVBasis {
 public:
  TPVBasis(TPVBasis* AOwner, TPVParentControl* AParent, system_rec_t* p_system_rec_in);
  virtual ~TPVBasis() = default;
  TPVBasis(const TPVBasis&) = delete;
  TPVBasis& operator=(const TPVBasis&) = delete;

  virtual void SetBezeichner(const std::string& Value) { fBezeichner = Value; }
  virtual void SetRasterRec(const raster_rec_t& Value) { fRasterRec = Value; }
  virtual bool GetModified() const { return fModified; }
  virtual void SetModified(bool Value) { fModified = Value; }
  virtual TPVParentControl* GetParent() const { return FParent; }
  virtual void SetParent(TPVParentControl* Value) { FParent = Value; }
  // True when Data is this object or one of its owners.
  virtual bool IsAParent(const TPVBasis* Data) const;

  ref_gr_obj_t* ref_gr_obj() const { return fref_gr_obj; }
  void set_ref_gr_obj(ref_gr_obj_t* v) { fref_gr_obj = v; }
  gr_handle_ges_t* p_gr_handle_ges() const { return fp_gr_handle_ges; }
  void set_p_gr_handle_ges(gr_handle_ges_t* v) { fp_gr_handle_ges = v; }
  const std::string& Bezeichner() const { return fBezeichner; }
  const raster_rec_t& RasterRec() const { return fRasterRec; }

  TPVBasis* Owner = nullptr;  // not owned

 protected:
  system_rec_t* p_system_rec = nullptr;
  system_GUI_rec_t* p_system_GUI_rec = nullptr;
  DB_text_t* p_DB_text = nullptr;
  ref_gr_obj_t* fref_gr_obj = nullptr;        // not owned
  gr_handle_ges_t* fp_gr_handle_ges = nullptr;  // not owned
  std::string fBezeichner;
  raster_rec_t fRasterRec;
  bool fModified = false;

 private:
  TPVParentControl* FParent = nullptr;  // not owned
};

class TPVScreenBasis;

class TPVLayerBasis : public TPVBasis {
 public:
  using TPVBasis::TPVBasis;
  virtual void SetUnabhaengigVonDaten(bool Value) { FUnabhaengigVonDaten = Value; }
  bool UnabhaengigVonDaten() const { return FUnabhaengigVonDaten; }
  uint8_t ErrorCode = 0;
  TPVScreenBasis* PVScreen = nullptr;  // not owned

 private:
  bool FUnabhaengigVonDaten = false;
};

class TPVLayerListBasis : public TPVBasis {
 public:
  using TPVBasis::TPVBasis;
  virtual TPVLayerBasis* GetFirst() = 0;
  virtual TPVLayerBasis* GetNext() = 0;
  virtual TPVLayerBasis* SeekTMG(const TMG_rec_t* p_TMG_rec) = 0;
  virtual void Add(TPVLayerBasis* Item) = 0;
  virtual void Remove(TPVLayerBasis* Item) = 0;
  virtual int32_t Insert(int32_t Index, TPVLayerBasis* Item) = 0;
  virtual int32_t IndexOf(const TPVLayerBasis* Item) = 0;
  virtual void Pack() = 0;
  virtual void ShowLayer(int32_t Index) = 0;
  // Fills GraphicList with the graphics of the layers; their count.
  virtual int32_t GetGraphics(std::vector<ref_gr_obj_t*>& GraphicList) = 0;

 protected:
  std::vector<TPVLayerBasis*> LayerList;
};

class TPVScreenBasis : public TPVBasis {
 public:
  using TPVBasis::TPVBasis;
  virtual std::string GetGraphicsAsString() { return FGraphicsAsString; }
  void SetGraphicsAsString(const std::string& v) { FGraphicsAsString = v; }
  virtual void SetDesignMode(bool Value) { FDesignMode = Value; }
  virtual void SetKennung(int32_t Value) { FKennung = Value; }
  virtual void ZeichneGrafiken(void* Sender) = 0;
  bool DesignMode() const { return FDesignMode; }
  int32_t Kennung() const { return FKennung; }
  TPVLayerListBasis* LayerList() const { return FLayerListBasis; }
  bool NoPaintGes = false;

 protected:
  std::string FGraphicsAsString;
  TPVLayerListBasis* FLayerListBasis = nullptr;  // not freed by the screen

 private:
  int32_t FKennung = 0;
  bool FDesignMode = false;
};

class TPVScreenListBasis : public TPVBasis {
 public:
  using TPVBasis::TPVBasis;
  virtual TPVScreenBasis* GetFirst() = 0;
  virtual TPVScreenBasis* GetNext() = 0;
};

}  // namespace lorvik
