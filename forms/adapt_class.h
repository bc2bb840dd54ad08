// The control adapter: gives the widgets of a form the system's look after the form is built and
// after every language change (fonts for the language key, translated captions and actions of the
// standard buttons, painted items, numeric marks of edits), and opens the program help.
//
// Widgets are matched by a table of Qt classes in the table's order; the first class a widget is
// an instance of decides. Push buttons are the bit buttons and are known by object name. A push
// button whose form wired its own click handler carries the dynamic property "OnClickAssigned";
// one made at run time may name its kind ("bkOK", "bkCancel", "bkHelp", ...) in "Kind".
#pragma once

#include <QFont>
#include <QObject>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/draw_helpers.h"
#include "graphics/graphic_records.h"

class QAbstractButton;
class QComboBox;
class QFrame;
class QHeaderView;
class QLineEdit;
class QPainter;
class QPushButton;
class QRect;
class QStatusBar;
class QTabBar;
class QWidget;

namespace lorvik {

struct DB_text_t;
struct FontInfoRec_t;
struct gr_handle_ges_t;
struct TAdvPanelStyler;
class TCanvas;

using TReadText = std::function<std::string(DB_text_t* p_DB_text, int32_t gr_nr, int32_t key, int32_t subkey,
                                            int32_t txt_art, bool FailEmpty)>;
using TNotifyEventHeight = std::function<void(QObject* Sender, bool HeightAdapt)>;

inline constexpr TColor clBtnShadow = static_cast<TColor>(0x80000010u);
inline constexpr TColor clGrayText = static_cast<TColor>(0x80000011u);
inline constexpr TColor clHighlight = static_cast<TColor>(0x8000000Du);
inline constexpr TColor clHighlightText = static_cast<TColor>(0x8000000Eu);
inline constexpr TColor clNone = 0x1FFFFFFF;

// Tags that mark numeric edits, by their design text (case-blind): "vi"/"vsi" signed integer,
// "vui" unsigned integer, "vf"/"vsf"/"0" signed real, "vuf" unsigned real.
inline constexpr int32_t kTagSignedInt = 0x4FAFEF00, kTagUnsignedInt = 0x4FAFEF01, kTagSignedFloat = 0x4FAFEF02,
                         kTagUnsignedFloat = 0x4FAFEF03;
// The mark of a design text; 0 for a text that marks nothing.
int32_t NumericMarkOfText(const std::string& text);

// What the web help opens: a file or folder path (or address) and the query to append.
struct THelpTarget {
  std::string path;   // empty: nothing to open on the web path
  std::string query;  // "?lang=de" / "?lang=en" for an index page, else empty
};
// The web-help target for a help folder or address: its "index.html" with the language query when
// that file exists, else the NetHelp page of the context in the ENG tree, else its "default.htm".
THelpTarget WebHelpTarget(const std::string& path_hlp, const std::string& LangName, int32_t context);

// Paints the part of a vertical gradient over `Area` that lies in `Part`, Part's corner at Origin.
void DrawGradientPart(TCanvas& canvas, TColor FromColor, TColor ToColor, uint16_t Steps, const TRect& Area,
                      const TRect& Part, TPoint Origin);

// True when the application is themed beyond the platform's plain look (a style sheet, or a style
// other than the plain ones); the themed colours then come from the palette.
bool IsCustomStyleActive();
bool IsWindows10StyleActive();

class TAdaptClassBase : public QObject {
 public:
  TAdaptClassBase();
  ~TAdaptClassBase() override;

  bool GlyphOff = false;
  DB_text_t* p_DB_text = nullptr;
  int32_t TMSStyle = 0;
  TAdvPanelStyler* AdvPanelStyler = nullptr;
  // The tool-bar styler, the splitter appearance and the dialog adapter's tab-set styler are
  // stylers of third-party components that have no counterpart here: left out.
  bool VirtuellesKeyboardBeiTabletsImmerAus = true;
  std::string path_hlp;
  bool help_active = false;
  TReadText ReadText;
  bool DebugMode = false;
  gr_handle_ges_t* p_gr_handle_ges = nullptr;
  FontInfoRec_t* p_FontInfoRec = nullptr;
  int32_t Sprache_key = 0;
  TNotifyEventHeight DialogCallBack;

  void DoDialogCallBack(QObject* component, bool HeightAdapt);
};

class TAdaptClass : public TAdaptClassBase {
 public:
  TAdaptClass();

  // Adapts the font in place to the language key over the global font list; unchanged without it.
  void AdaptFont(QFont& font, bool NonUnicodeOutput);
  // The walk over the widgets of a form.
  void DoSprachwechsel(QWidget* form);
  // Removes the adapter's painters from the widgets of a form before the adapter goes.
  void ResetEvents(QWidget* form);
  virtual TColor GetVariableColor(const QObject* Sender) const;

  void AdaptBitBtn(QPushButton* button, bool HeightAdapt);
  void AdaptButtonControl(QAbstractButton* control);
  void AdaptEdit(QLineEdit* edit);
  // Every combo box gets the item height rule (its "ItemHeight"); one without a painter of the
  // form's own gets the adapter's item painter.
  void AdaptComboBox(QComboBox* combo);
  // A tab bar of its own (a tab control): its tab labels drawn by DrawTabCaption, replacing any
  // painter; the tab shapes stay the style's.
  void AdaptTabControl(QTabBar* tabs);
  // A header view of its own (a header control): every section drawn by the adapter.
  void AdaptHeaderControl(QHeaderView* header);
  // Every plain label of the bar (its panels) drawn by DoDrawStatusBar; a label class of the form's
  // own keeps its painting.
  void AdaptStatusBar(QStatusBar* bar);
  // A plain frame as a panel: system face colour, filled; the dialog look drops its frame and
  // takes the panel styler's colour.
  void AdaptPanel(QFrame* panel);
  // The caption paint box of a check box or radio button; nullptr without one.
  static QWidget* GetPaintbox(const QWidget* control);
  // Sets the caption of a check box or radio button: in its paint box when it has one.
  static void SetButtonCaption(QAbstractButton* control, const std::string& caption);
  // Draws or removes the focus frame of a button's caption box as the button has the focus or not;
  // the adapter calls it when the button gains or loses the focus.
  void PBFocusDraw(QObject* Sender);
  // The caption box follows its button: shown as it, at its top, beside its indicator.
  static void SetLeftTopOfPaintbox(QAbstractButton* RBCB);
  // The caption box takes its button's tool tip.
  static void SetHintPaintbox(QAbstractButton* RBCB);
  // The caption box shown as its button and painted again.
  static void RepaintPaintbox(QAbstractButton* RBCB);
  // CxDefaultIME for the Chinese, Korean and Japanese language keys (86, 886, 82, 81): the
  // desktop's input-method module (QT_IM_MODULE, else the "@im=" of XMODIFIERS), empty when there
  // is none; kept for every other key. The keyboard-layout list of the registry has no counterpart.
  void DetermineDefaultIME();
  // Where DetermineDefaultIME reads the environment; getenv unless a test replaces it.
  std::function<std::string(const char* name)> ReadEnvironment;

  // Help of the form containing Sender, from the first help context up its parents.
  void BB_HelpClick(QObject* Sender);
  // BB_HelpClick bound to this adapter, for forms that attach it to a button themselves.
  std::function<void(QObject*)> GetBB_HelpClick();
  void BB_CloseClick(QObject* Sender);
  // Shows the help for a context: the web help when switched on, else the local help file.
  int CheckShowWebHelp(const std::string& HlpPath, const std::string& LangName_in, int32_t helpcontext_in,
                       bool usecontext, int32_t Command);
  virtual void ShowHTMLHelp(const std::string& HlpFilename, const std::string& HlpPath, const std::string& LangName,
                            int32_t Command, int32_t helpcontext_in);
  // Where help is opened; the desktop's handler unless a test replaces it. True when it opened.
  std::function<bool(const std::string& pathOrUrl, const std::string& query)> OpenHelp;

  // Draws a tab caption in the tab's rectangle within its frame: an active tab fills the rectangle
  // grown by 2 with the painter's brush, an inactive one moves it down by 2; one line, centred.
  void DrawTabCaption(QPainter& painter, const std::string& caption, const QRect& rect, bool active);
  // Draws a status-bar panel: the rectangle less 2 pixels left and right filled with the painter's
  // brush, the text (a blank when empty) as one line, vertically centred, aligned as `alignment`.
  void DoDrawStatusBar(QPainter& painter, const std::string& text, const QRect& rect, Qt::Alignment alignment);
  // Draws an item text as combo items and grid cells are drawn.
  void DrawItemText(QPainter& painter, const std::string& text, const QRect& rect, bool enabled, bool selected,
                    int itemHeight);

  int32_t HelpContext = 0;
  QWidget* ActiveControl = nullptr;
  bool form_is_created = false;
  QFont Font;
  bool has_font = false;
  std::string CxDefaultIME;

 protected:
  std::string Caption(int32_t g, int32_t k, int32_t s);
  void AdaptWidgetFont(QWidget* w);
  void ApplyPanelColour(QWidget* w);
  virtual void AdaptOne(QObject* component);
  bool eventFilter(QObject* watched, QEvent* e) override;
};

class TAdaptClassDialog : public TAdaptClass {
 public:
  TColor GetVariableColor(const QObject* Sender) const override;
};

// A new dialog adapter; the caller owns it. The form is not used.
TAdaptClassDialog* CreateAdaptClassDialog(QWidget* form);

}  // namespace lorvik
