// The JSON reader and the unmarshaller. A text that reads is written back and reads again to
// the same text; an object graph that unmarshals is marshalled, and that text unmarshals and
// marshals to itself. Unmarshal may throw only its documented exceptions.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "json/json_marshal.h"
#include "json/json_unmarshal.h"

namespace lorvik {
namespace {

enum class TColour : uint8_t { clRed, clGreen, clBlue };

}  // namespace
template <> struct TypeOfImpl<TColour> {
  static const TTypeInfo* Get() {
    static const TTypeInfo* t = MakeEnumType<TColour>("FuzzUnit", "TColour", {"clRed", "clGreen", "clBlue"});
    return t;
  }
};
namespace {

struct TPoint {
  int32_t X = 0;
  double Y = 0;
  static const TTypeInfo* StaticTypeInfo() {
    return MakeRecordType<TPoint>("FuzzUnit", "TPoint",
        [] { return std::vector<TFieldInfo>{Field<&TPoint::X>("X"), Field<&TPoint::Y>("Y")}; });
  }
};

class TLeaf : public TObject {
 public:
  std::string Name;
  LORVIK_CLASS_INFO()
};
const TTypeInfo* TLeaf::StaticClassInfo() {
  return MakeClassType<TLeaf, TObject>("FuzzUnit", "TLeaf", [] { return std::vector<TFieldInfo>{Field<&TLeaf::Name>("Name")}; });
}

class TNode : public TObject {
 public:
  int32_t Count = 0;
  int64_t Big = 0;
  double Ratio = 0;
  bool Active = false;
  TColour Colour = TColour::clRed;
  char16_t Letter = 0;
  std::string Text;
  TSet<TColour> Colours;
  std::vector<std::vector<int32_t>> Hints;
  TPoint Point;
  std::shared_ptr<TNode> Next;
  std::shared_ptr<TLeaf> Leaf;
  std::vector<std::shared_ptr<TLeaf>> Leaves;
  LORVIK_CLASS_INFO()
};
const TTypeInfo* TNode::StaticClassInfo() {
  return MakeClassType<TNode, TObject>("FuzzUnit", "TNode", [] { return std::vector<TFieldInfo>{
      Field<&TNode::Count>("Count"), Field<&TNode::Big>("Big"), Field<&TNode::Ratio>("Ratio"),
      Field<&TNode::Active>("Active"), Field<&TNode::Colour>("Colour"), Field<&TNode::Letter>("Letter"),
      Field<&TNode::Text>("Text"), Field<&TNode::Colours>("Colours"), Field<&TNode::Hints>("Hints"),
      Field<&TNode::Point>("Point"), Field<&TNode::Next>("Next"), Field<&TNode::Leaf>("Leaf"),
      Field<&TNode::Leaves>("Leaves")}; });
}

// The object read from `text`, or nullptr when the text is refused with a documented failure.
std::shared_ptr<TObject> Read(const std::string& text) {
  auto v = ParseJSONValue(text);
  if (!v) return nullptr;
  TJSONUnMarshal u;
  u.CreateTypeUnitDict();
  try {
    return u.Unmarshal(v.get());
  } catch (const EConversionError&) {
    // rejected input is an expected outcome here
  } catch (const ConvertError&) {
    // rejected input is an expected outcome here
  } catch (const EInvalidCast&) {
    // rejected input is an expected outcome here
  }
  return nullptr;
}

std::string Write(const TObject* o) {
  TJSONMarshal m;
  m.CreateTypeUnitDict();
  return m.Marshal(o)->ToString();
}

}  // namespace
}  // namespace lorvik

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lorvik;
  TNode::StaticClassInfo();
  TLeaf::StaticClassInfo();
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto tree = ParseJSONValue(text);
  if (!tree) return 0;
  const std::string written = tree->ToString();
  auto again = ParseJSONValue(written);
  if (!again || again->ToString() != written) std::abort();

  auto object = Read(text);
  if (!object) return 0;
  const std::string first = Write(object.get());
  auto back = Read(first);
  if (!back) std::abort();
  if (Write(back.get()) != first) std::abort();
  return 0;
}
