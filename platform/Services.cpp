/*
 * Holds one process-wide set of platform services, each owned through a unique_ptr that starts as
 * the real implementation. Windows reach a service through the reference accessors. replace()
 * hands in another implementation and returns the displaced one, so passing that pointer back to
 * replace() restores the earlier service.
 */
#include "Services.h"

#include "DefaultPrinter.h"
#include "FileCopier.h"
#include "MessageBox.h"
#include "OpenFileDialog.h"
#include "PictureLoader.h"
#include "ProgramStarter.h"

namespace platform {

namespace {

// Exchanges the slot's service with the given one and returns what the slot held before, so the
// caller takes ownership of the displaced service.
template <typename Service>
std::unique_ptr<Service> swapIn(std::unique_ptr<Service>& slot, std::unique_ptr<Service> service)
{
    std::swap(slot, service);
    return service;
}

} // namespace

Services::Services()
    : m_messageBox(std::make_unique<QtMessageBox>()),
      m_fileCopier(std::make_unique<AtomicFileCopier>()),
      m_pictureLoader(std::make_unique<FilePictureLoader>()),
      m_programStarter(std::make_unique<HostProgramStarter>()),
      m_printer(std::make_unique<DefaultPrinter>()),
      m_openFileDialog(std::make_unique<QtOpenFileDialog>())
{
}

Services::~Services() = default;

// A function-local static: it is built on the first call, initialised thread-safely, and destroyed
// at exit along with whatever services are installed at that point.
Services& Services::instance()
{
    static Services services;
    return services;
}

std::unique_ptr<MessageBoxService> Services::replace(std::unique_ptr<MessageBoxService> service)
{
    return swapIn(m_messageBox, std::move(service));
}

std::unique_ptr<FileCopier> Services::replace(std::unique_ptr<FileCopier> service)
{
    return swapIn(m_fileCopier, std::move(service));
}

std::unique_ptr<PictureLoader> Services::replace(std::unique_ptr<PictureLoader> service)
{
    return swapIn(m_pictureLoader, std::move(service));
}

std::unique_ptr<ProgramStarter> Services::replace(std::unique_ptr<ProgramStarter> service)
{
    return swapIn(m_programStarter, std::move(service));
}

std::unique_ptr<PrinterService> Services::replace(std::unique_ptr<PrinterService> service)
{
    return swapIn(m_printer, std::move(service));
}

std::unique_ptr<OpenFileDialogService> Services::replace(std::unique_ptr<OpenFileDialogService> service)
{
    return swapIn(m_openFileDialog, std::move(service));
}

} // namespace platform
