#pragma once

#include "platform/Services.h"

#include <memory>

// Installs a platform service in the slot of the interface it derives from;
// a service of another layer has an installService of its own beside it.
template <typename Service>
auto installService(std::unique_ptr<Service> service) -> decltype(platform::Services::instance().replace(std::move(service)))
{
    return platform::Services::instance().replace(std::move(service));
}

// Puts a scripted service in place for the life of a test's scope, then the
// one it replaced back. Service is the scripted class; the slot it fills is
// the interface it derives from.
template <typename Service> class ServiceSwap final {
    using Previous = decltype(installService(std::unique_ptr<Service>()));

public:
    explicit ServiceSwap(std::unique_ptr<Service> scripted)
        : m_scripted(scripted.get()),
          m_previous(installService(std::move(scripted)))
    {
    }
    ServiceSwap(const ServiceSwap&) = delete;
    ServiceSwap& operator=(const ServiceSwap&) = delete;
    ~ServiceSwap() { installService(std::move(m_previous)); }

    Service* operator->() const { return m_scripted; }
    Service& operator*() const { return *m_scripted; }

private:
    Service* m_scripted;
    Previous m_previous;
};
