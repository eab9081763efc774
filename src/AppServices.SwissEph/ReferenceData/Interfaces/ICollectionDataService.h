#pragma once
#include "Common/ObservableList.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

namespace Lumo::AppServices::SwissEph::ReferenceData::Interfaces {

// One shared reference collection: the live list the user interface shows, its one load and its
// merging save. Call it from the UI thread; `Items` changes only there.
template <class T>
class ICollectionDataService {
public:
    using ItemList = std::vector<std::shared_ptr<T>>;

    virtual ~ICollectionDataService() = default;

    // The collection as the user interface sees it. One list object for the life of the service;
    // callers read it and follow its CollectionChanged event, only the service changes it.
    virtual ObservableList<std::shared_ptr<T>>& Items() = 0;
    // Loads the file the first time it is called; later calls complete at once.
    virtual QCoro::Task<void> LoadAsync() = 0;
    // Saves the whole collection as the caller wants it, merged with what another program may have
    // written to the file meanwhile; gives the merged list that was written (and is now in Items).
    virtual QCoro::Task<ItemList> SaveAsync(ItemList items) = 0;
};

} // namespace Lumo::AppServices::SwissEph::ReferenceData::Interfaces
