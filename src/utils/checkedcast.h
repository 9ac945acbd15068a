#ifndef QS_UTILS_CHECKEDCAST_H
#define QS_UTILS_CHECKEDCAST_H

// Down-casts of the toolkit's objects (documents, projects, templates,
// windows) that check the type before converting. The toolkit's
// wxDynamicCast converts the pointer to the target type first and checks
// afterwards, which is undefined for an object of another type.

#include <wx/object.h>

template <class T>
T* pmCheckedCast(wxObject* object)
{
    return object && object->IsKindOf(wxCLASSINFO(T)) ? static_cast<T*>(object) : nullptr;
}

template <class T>
const T* pmCheckedCast(const wxObject* object)
{
    return object && object->IsKindOf(wxCLASSINFO(T)) ? static_cast<const T*>(object) : nullptr;
}

#endif
