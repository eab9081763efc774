#pragma once
// A list of observable elements that reports an edit of any element as a reset of the whole list.
// Owners (the facets) then learn of a checked body row or an edited number through the same event
// as of an added or removed element.
#include "Common/ObservableList.h"
#include "Common/ObservableObject.h"

#include <memory>
#include <utility>
#include <vector>

namespace Lumo::PresentationServices::Collections {

template <class T>
    requires std::derived_from<T, INotifyPropertyChanged>
class ObservantCollection final : public ObservableList<std::shared_ptr<T>> {
public:
    using Ptr = std::shared_ptr<T>;
    using Base = ObservableList<Ptr>;

    // The subscription that follows the elements is the list's first, so an element is watched
    // before anyone else hears that it was added.
    ObservantCollection() {
        m_own = this->CollectionChanged.Subscribe([this](const ListChange<Ptr>& change) { OnCollectionChanged(change); });
    }
    ~ObservantCollection() { UnregisterAll(); }

private:
    void OnCollectionChanged(const ListChange<Ptr>& change) {
        switch (change.Action) {
        case ListChangeAction::Add:
            RegisterPropertyChanged(change.NewItems);
            break;
        case ListChangeAction::Remove:
            UnregisterPropertyChanged(change.OldItems);
            break;
        case ListChangeAction::Replace:
            UnregisterPropertyChanged(change.OldItems);
            RegisterPropertyChanged(change.NewItems);
            break;
        case ListChangeAction::Move:
            // The same elements, in another place.
            break;
        case ListChangeAction::Reset:
            // A reset that stands for an element's edit changes no subscription; one from Clear
            // leaves no element to watch.
            if (!m_raisingElementChange) UnregisterAll();
            break;
        }
    }

    void RegisterPropertyChanged(const std::vector<Ptr>& elements) {
        for (const auto& element : elements) {
            if (!element) continue;
            auto token = element->PropertyChanged().Subscribe([this](const std::string&) { RaiseElementChanged(); });
            m_watched.emplace_back(element, token);
        }
    }

    void UnregisterPropertyChanged(const std::vector<Ptr>& elements) {
        for (const auto& element : elements) {
            if (!element) continue;
            for (auto it = m_watched.begin(); it != m_watched.end(); ++it) {
                if (it->first == element) {
                    element->PropertyChanged().Unsubscribe(it->second);
                    m_watched.erase(it);
                    break;
                }
            }
        }
    }

    // The watched elements are held here, so an element that Clear dropped is still alive when
    // its subscription is ended.
    void UnregisterAll() {
        auto watched = std::exchange(m_watched, {});
        for (auto& [element, token] : watched) element->PropertyChanged().Unsubscribe(token);
    }

    void RaiseElementChanged() {
        m_raisingElementChange = true;
        try {
            this->CollectionChanged.Raise(ListChange<Ptr>{ListChangeAction::Reset, 0, {}, {}});
        } catch (...) {
            m_raisingElementChange = false;
            throw;
        }
        m_raisingElementChange = false;
    }

    typename Event<ListChange<Ptr>>::Token m_own = 0;
    std::vector<std::pair<Ptr, typename Event<std::string>::Token>> m_watched;
    bool m_raisingElementChange = false;
};

} // namespace Lumo::PresentationServices::Collections
