// Windows primitive of the platform layer: the running clock as Task
// Manager shows it, the processors' performance (above 100% when they
// boost) times their base frequency. CallNtPowerInformation's CurrentMhz
// is no help: current Windows reports the base clock there. Where the
// counters are missing (Windows 7, a stripped system) the clock is unknown.
#include "platform/win32/windows_api.h"
// windows.h first: the headers below rely on its types.
#include <pdh.h>
#include <pdhmsg.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock_sampler_os.h"

namespace platform::os {
namespace {

// Not in every pdh.h: the format flag that lets a percentage exceed 100.
constexpr DWORD format_uncapped = 0x00008000;

using OpenQuery = PDH_STATUS(WINAPI*)(LPCWSTR, DWORD_PTR, PDH_HQUERY*);
using AddEnglishCounter = PDH_STATUS(WINAPI*)(PDH_HQUERY, LPCWSTR, DWORD_PTR, PDH_HCOUNTER*);
using CollectQueryData = PDH_STATUS(WINAPI*)(PDH_HQUERY);
using GetFormattedCounterValue = PDH_STATUS(WINAPI*)(PDH_HCOUNTER, DWORD, LPDWORD, PPDH_FMT_COUNTERVALUE);
using CloseQuery = PDH_STATUS(WINAPI*)(PDH_HQUERY);

template <class Function>
Function function_of(HMODULE module, const char* name) {
    const FARPROC proc = ::GetProcAddress(module, name);
    // Through a plain function pointer type: the compiler's cast check allows that.
    return proc == nullptr ? nullptr : reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

struct Pdh {
    OpenQuery open = nullptr;
    AddEnglishCounter add = nullptr;
    CollectQueryData collect = nullptr;
    GetFormattedCounterValue value = nullptr;
    CloseQuery close = nullptr;
    bool complete() const { return open && add && collect && value && close; }
};

// Loaded once, from the system's folder only, and kept for the process.
const Pdh* pdh() {
    static const Pdh loaded = [] {
        Pdh p;
        const HMODULE module = ::LoadLibraryExW(L"pdh.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (module == nullptr) return p;
        p.open = function_of<OpenQuery>(module, "PdhOpenQueryW");
        p.add = function_of<AddEnglishCounter>(module, "PdhAddEnglishCounterW");
        p.collect = function_of<CollectQueryData>(module, "PdhCollectQueryData");
        p.value = function_of<GetFormattedCounterValue>(module, "PdhGetFormattedCounterValue");
        p.close = function_of<CloseQuery>(module, "PdhCloseQuery");
        return p;
    }();
    return loaded.complete() ? &loaded : nullptr;
}

}  // namespace

struct PdhCounters::Impl {
    const Pdh* pdh = nullptr;
    PDH_HQUERY query = nullptr;
    std::vector<PDH_HCOUNTER> counters;
    ~Impl() {
        if (query != nullptr) (void)pdh->close(query);
    }
};

PdhCounters::PdhCounters(const std::vector<std::wstring>& english_paths) noexcept {
    try {
        auto impl = std::make_unique<Impl>();
        impl->pdh = pdh();
        if (impl->pdh == nullptr || impl->pdh->open(nullptr, 0, &impl->query) != ERROR_SUCCESS) return;
        for (const std::wstring& path : english_paths) {
            PDH_HCOUNTER counter = nullptr;
            if (impl->pdh->add(impl->query, path.c_str(), 0, &counter) != ERROR_SUCCESS) return;
            impl->counters.push_back(counter);
        }
        if (impl->pdh->collect(impl->query) != ERROR_SUCCESS) return;
        impl_ = std::move(impl);
    } catch (const std::exception&) {
        impl_.reset();  // out of memory: no counters
    }
}

PdhCounters::~PdhCounters() = default;

std::optional<std::vector<double>> PdhCounters::collect() noexcept {
    if (!impl_ || impl_->pdh->collect(impl_->query) != ERROR_SUCCESS) return std::nullopt;
    try {
        std::vector<double> values;
        for (const PDH_HCOUNTER counter : impl_->counters) {
            PDH_FMT_COUNTERVALUE value{};
            if (impl_->pdh->value(counter, PDH_FMT_DOUBLE | format_uncapped, nullptr, &value) != ERROR_SUCCESS)
                return std::nullopt;
            if (value.CStatus != PDH_CSTATUS_VALID_DATA && value.CStatus != PDH_CSTATUS_NEW_DATA) return std::nullopt;
            values.push_back(value.doubleValue);
        }
        return values;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

struct ClockSource::Impl {
    PdhCounters counters{{L"\\Processor Information(_Total)\\% Processor Performance",
                          L"\\Processor Information(_Total)\\Processor Frequency"}};
};

ClockSource::ClockSource() noexcept {
    try {
        impl_ = std::make_unique<Impl>();
    } catch (const std::exception&) {
        impl_.reset();
    }
}

ClockSource::~ClockSource() = default;

std::optional<double> ClockSource::read_mhz() noexcept {
    if (!impl_ || !impl_->counters.ok()) return std::nullopt;
    const auto values = impl_->counters.collect();
    if (!values) return std::nullopt;
    const double mhz = (*values)[0] * (*values)[1] / 100;
    if (!std::isfinite(mhz) || mhz <= 0) return std::nullopt;
    return mhz;
}

}  // namespace platform::os
