// XML file persistence of a whole object space.
//
// The file (ours):
//   <?xml version="1.0" encoding="UTF-8"?>
//   <objectspace model="BusinessClasses" version="1">
//     <object class="Industry" id="1">
//       <Name>Food</Name>                      attribute values in the invariant form
//       <ImageIndex>2</ImageIndex>              (see boldattributes.h)
//     </object>
//     <object class="Vendor" id="2">
//       <LastContractDate null="true"/>        NULL
//       <Name encoding="hex">41006263</Name>   bytes that XML text cannot hold exactly
//       <VendorIndustry ref="1"/>              a single link, by id
//     </object>
//     <extent class="Vendor">5 2 4</extent>    an extent whose order differs from the file's
//   </objectspace>
//
// Objects are written in the order of the extents of the classes without superclass; a
// member absent from the file keeps its initial value. Links: a single end is written where
// the other end is multi, or (one to one) on the embedded end, else the first end of the
// association; a many-to-many association is written as the first end's ids in its order
// (<Role refs="1 2 3"/>). The order of a multi end of a one-to-many association is that of
// the objects in the file. Blobs are always hex.
//
// Load replaces the whole space: a missing file gives an empty space; an unknown class or
// member, a bad value, a duplicate or dangling id or a file that is not well formed raises
// EBold "<file>, line <n>: <reason>" and leaves the space empty, marked LoadFailed. Such a
// space is never saved over the file. Save writes "<file>.tmp" beside the file and renames
// it over the file, so an interrupted save leaves the old file whole.
#pragma once

#include <functional>

#include "platform/bold/boldtypeinfo.h"

class TBoldPersistenceHandleFileXML : public TBoldSubscribableComponent {
 public:
  explicit TBoldPersistenceHandleFileXML(TComponent* AOwner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void BeforeDestruction() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Relative names are taken from the current folder at the time of each load and save.
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value);
  // Keep the file's content after a load or save, and load from it again instead of the file.
  bool CacheData() const { return FCacheData; }
  void SetCacheData(bool Value);
  TBoldModel* BoldModel() const { return FBoldModel; }
  void SetBoldModel(TBoldModel* Value);

  void LoadSystem(TBoldSystem* System);
  // EBold when the system's load failed; the file is left untouched.
  void SaveSystem(TBoldSystem* System);

  // Called with the temporary file's name after it is written and before it replaces the
  // file; an exception from it abandons the save (the temporary file is removed).
  std::function<void(const String& TempFileName)>& OnBeforeReplace() { return FOnBeforeReplace; }

 private:
  String FFileName;
  bool FCacheData = true;
  TBoldModel* FBoldModel = nullptr;
  bool FHasCache = false;
  String FCache;
  std::function<void(const String&)> FOnBeforeReplace;
};

// The whole space as the file's text, and back (FileName names the source in messages).
String BoldSystemToXML(TBoldSystem* System);
void BoldSystemFromXML(TBoldSystem* System, const String& Text, const String& FileName);
