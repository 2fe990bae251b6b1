// The composition presenter: software frames copied into a Direct3D 11 swap chain
// made for composition and shown through a DirectComposition visual, with the
// window's rounded corners cut into the copy; for the blur backdrop, a sprite visual
// painted with the host backdrop brush behind the window's content. Every library
// it needs is loaded at run time from the System32 folder, so the toolkit still
// starts where they are missing.
#include "host/win32/internal.h"

#include <asyncinfo.h>
#include <d3d11.h>
#include <dcomp.h>
#include <dispatcherqueue.h>
#include <dxgi1_2.h>
#include <roapi.h>
#include <winstring.h>

#include <stdlib.h>

// The Windows.UI.Composition interfaces the presenter calls, which the toolchain's
// headers lack. Only the slots up to the last one called are declared; the ones
// before it keep its place in the table and are never called.
namespace kiv_wuc {

// Passed by value through the interface tables below, so the field order and the packed floats
// must match the runtime's own struct.
struct Vector2 {
    float x, y;
};
struct Vector3 {
    float x, y, z;
};
struct Quaternion {
    float x, y, z, w;
};

// {B403CA50-7F8C-4E83-985F-CC45060036D8}
constexpr GUID kIidCompositor = {0xB403CA50, 0x7F8C, 0x4E83, {0x98, 0x5F, 0xCC, 0x45, 0x06, 0x00, 0x36, 0xD8}};
// The order of declarations is the call table. IUnknown and IInspectable take slots 0 to 5, so the
// first method here is slot 6 and CreateSpriteVisual, the 17th, is slot 22. Adding, dropping or
// moving a line would make the call land in another function.
struct ICompositor : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE CreateColorKeyFrameAnimation(void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateColorBrush(void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateColorBrushWithColor(UINT32, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateContainerVisual(void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateCubicBezierEasingFunction(Vector2, Vector2, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateEffectFactory(void*, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateEffectFactoryWithProperties(void*, void*, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateExpressionAnimation(void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateExpressionAnimationWithExpression(HSTRING, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateInsetClip(void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateInsetClipWithInsets(float, float, float, float, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateLinearEasingFunction(void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreatePropertySet(void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateQuaternionKeyFrameAnimation(void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateScalarKeyFrameAnimation(void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateScopedBatch(int32_t, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateSpriteVisual(IInspectable** result) = 0;
};

// {C9DD8EF0-6EB1-4E3C-A658-675D9C64D4AB}
constexpr GUID kIidCompositor3 = {0xC9DD8EF0, 0x6EB1, 0x4E3C, {0xA6, 0x58, 0x67, 0x5D, 0x9C, 0x64, 0xD4, 0xAB}};
// Queried from the same object as ICompositor. Where the runtime lacks this interface the query
// fails, and make_backdrop_visual fails with it.
struct ICompositor3 : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE CreateHostBackdropBrush(IInspectable** result) = 0;
};

// {AB0D7608-30C0-40E9-B568-B60A6BD1FB46}
constexpr GUID kIidCompositionBrush = {0xAB0D7608, 0x30C0, 0x40E9, {0xB5, 0x68, 0xB6, 0x0A, 0x6B, 0xD1, 0xFB, 0x46}};

// {08E05581-1AD1-4F97-9757-402D76E4233B}
constexpr GUID kIidSpriteVisual = {0x08E05581, 0x1AD1, 0x4F97, {0x97, 0x57, 0x40, 0x2D, 0x76, 0xE4, 0x23, 0x3B}};
// The getter is declared to keep put_Brush in the second slot after the inherited ones.
struct ISpriteVisual : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Brush(IInspectable** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Brush(IInspectable* value) = 0;
};

// {117E202D-A859-4C89-873B-C2AA566788E3}
constexpr GUID kIidVisual = {0x117E202D, 0xA859, 0x4C89, {0x87, 0x3B, 0xC2, 0xAA, 0x56, 0x67, 0x88, 0xE3}};
// A sprite object answers to this interface as well as to ISpriteVisual. The long run of accessors
// brings put_Size, the 31st method, to slot 36.
struct IVisual : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_AnchorPoint(Vector2*) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AnchorPoint(Vector2) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BackfaceVisibility(int32_t*) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BackfaceVisibility(int32_t) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BorderMode(int32_t*) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BorderMode(int32_t) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CenterPoint(Vector3*) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_CenterPoint(Vector3) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Clip(void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Clip(void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CompositeMode(int32_t*) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_CompositeMode(int32_t) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsVisible(uint8_t*) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsVisible(uint8_t) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Offset(Vector3*) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Offset(Vector3) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Opacity(float*) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Opacity(float) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Orientation(Quaternion*) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Orientation(Quaternion) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Parent(void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RotationAngle(float*) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RotationAngle(float) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RotationAngleInDegrees(float*) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RotationAngleInDegrees(float) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_RotationAxis(Vector3*) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_RotationAxis(Vector3) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Scale(Vector3*) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Scale(Vector3) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Size(Vector2* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Size(Vector2 value) = 0;
};

// {A1BEA8BA-D726-4663-8129-6B5E7927FFA6}
constexpr GUID kIidCompositionTarget = {0xA1BEA8BA, 0xD726, 0x4663, {0x81, 0x29, 0x6B, 0x5E, 0x79, 0x27, 0xFF, 0xA6}};
// put_Root attaches the backdrop visual to the window, and a null root detaches it.
struct ICompositionTarget : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Root(IVisual** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Root(IVisual* value) = 0;
};

// {29E691FA-4567-4DCA-B319-D0F207EB6807}
constexpr GUID kIidCompositorDesktopInterop = {
    0x29E691FA, 0x4567, 0x4DCA, {0xB3, 0x19, 0xD0, 0xF2, 0x07, 0xEB, 0x68, 0x07}};
// Derives from IUnknown rather than IInspectable, so its method sits in slot 3. With the other
// base the call would be three slots off.
struct ICompositorDesktopInterop : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateDesktopWindowTarget(HWND window, BOOL topmost, IInspectable** result) = 0;
};

// The operation that ShutdownQueueAsync returns is queried for IAsyncInfo, whose status tells when
// the queue has ended.
struct IDispatcherQueueController : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_DispatcherQueue(void** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE ShutdownQueueAsync(IInspectable** operation) = 0;
};

} // namespace kiv_wuc

using namespace kiv_wuc;

// Zero-filled at creation, so a null pointer means "not made" and cleanup can run on a half-built
// presenter. It holds two independent groups: the Direct3D and DirectComposition chain, dropped
// and rebuilt when the device is lost, and the host backdrop objects, which survive such a
// rebuild.
struct kiv_presenter {
    HWND window;
    HMODULE d3d11, dcomp; // from System32
    ID3D11Device* device;
    ID3D11DeviceContext* context;
    IDXGISwapChain1* swap_chain; // made for composition
    ID3D11Texture2D* upload;     // staging copy of the frame, CPU-writable
    IDCompositionDevice* comp_device;
    IDCompositionTarget* target;
    IDCompositionVisual* visual; // its content is the swap chain
    int32_t width, height;       // of the swap chain and the upload texture
    ICompositor* compositor;
    ICompositionTarget* desktop_target;
    IVisual* backdrop_visual; // the sprite visual painted with the host backdrop brush
    // Stays set once set, so a later backdrop request on a visible window can attach without
    // waiting for another frame.
    uint8_t presented_visible; // a frame was presented with S_OK while the window was visible
    uint8_t runtime_here;      // this presenter initialised the composition runtime on its thread
    // The request, as opposed to host_attached, its effect. Wanted but not attached means that
    // kiv_present_update_backdrop is still waiting for a visible frame.
    uint8_t host_wanted;
    uint8_t host_attached; // the backdrop visual is the desktop target's root
    int32_t backdrop_width, backdrop_height; // the size last given to the backdrop visual
};

// The composition runtime's per-thread side: apps on different threads each own theirs.
struct kiv_present_thread_state {
    // Created for the first presenter that counts itself in on the thread and shut down after the
    // last one leaves.
    IDispatcherQueueController* controller;
    int32_t runtime_presenters; // presenters that initialised the runtime on this thread
    // Set while the shutdown loop dispatches messages. A window procedure may run in that time and
    // ask for a backdrop, and make_backdrop_visual then refuses instead of building on a dying
    // queue.
    uint8_t shutting_down;
};

namespace {

using D3D11CreateDeviceFn = PFN_D3D11_CREATE_DEVICE;
using DCompositionCreateDeviceFn = HRESULT(WINAPI*)(IDXGIDevice*, REFIID, void**);
using RoInitializeFn = HRESULT(WINAPI*)(RO_INIT_TYPE);
using RoUninitializeFn = void(WINAPI*)(void);
using WindowsCreateStringFn = HRESULT(WINAPI*)(LPCWSTR, UINT32, HSTRING*);
using WindowsDeleteStringFn = HRESULT(WINAPI*)(HSTRING);
using RoActivateInstanceFn = HRESULT(WINAPI*)(HSTRING, IInspectable**);
using CreateDispatcherQueueControllerFn = HRESULT(WINAPI*)(DispatcherQueueOptions, IDispatcherQueueController**);

// Resolved once per process by kiv_present_winrt_init.
struct {
    // Filled together or not at all with respect to the two libraries: if either fails to load,
    // the whole table stays null.
    RoInitializeFn ro_initialize;
    RoUninitializeFn ro_uninitialize;
    WindowsCreateStringFn create_string;
    WindowsDeleteStringFn delete_string;
    RoActivateInstanceFn activate_instance;
    CreateDispatcherQueueControllerFn create_dispatcher_queue_controller;
} winrt;
INIT_ONCE winrt_once = INIT_ONCE_STATIC_INIT;

thread_local kiv_present_thread_state thread_state;

constexpr wchar_t kCompositorClass[] = L"Windows.UI.Composition.Compositor";
// Characters without the terminating null, as WindowsCreateString expects: 7 + 1 + 2 + 1 + 11 + 1
// + 10 = 33. Change it together with the class name.
constexpr UINT32 kCompositorClassLength = 33;
// Upper bound of one sleep in the shutdown loop, since the end of the shutdown may bring no
// message to wake it.
constexpr DWORD kShutdownPumpMs = 10;

// Takes the pointer by reference and nulls it, so a second release does nothing and the null tests
// elsewhere stay true to what is held.
template <typename T>
void release(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

// Null when the module has no such export, which callers must test before calling. The step
// through void* keeps compilers from warning about the change of function type.
template <typename F>
F proc_address(HMODULE module, const char* name) {
    return (F)(void*)GetProcAddress(module, name);
}

bool winrt_ready() {
    // Threads that arrive together wait here until the first has filled the table, so the reads
    // below see it complete.
    InitOnceExecuteOnce(&winrt_once, kiv_present_winrt_init, nullptr, nullptr);
    // All six or nothing: the backdrop code calls these pointers without testing them again.
    return winrt.ro_initialize && winrt.ro_uninitialize && winrt.create_string && winrt.delete_string &&
           winrt.activate_instance && winrt.create_dispatcher_queue_controller;
}

// The size and format must match the upload texture of create_upload, because CopyResource copies
// whole resources without scaling.
DXGI_SWAP_CHAIN_DESC1 swap_chain_desc(int32_t width, int32_t height) {
    DXGI_SWAP_CHAIN_DESC1 d = {};
    d.Width = (UINT)width;
    d.Height = (UINT)height;
    d.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    d.Stereo = FALSE;
    d.SampleDesc.Count = 1;
    d.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    // Flip-model swap chains need at least two buffers.
    d.BufferCount = 2;
    // Composition swap chains accept no other scaling mode. The presenter resizes the buffers to
    // the frame, so it does not rely on the stretch.
    d.Scaling = DXGI_SCALING_STRETCH;
    d.SwapEffect = DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL;
    // Frames arrive with colour already multiplied by alpha. Ignoring alpha here would turn the
    // cut corners and translucent areas opaque.
    d.AlphaMode = DXGI_ALPHA_MODE_PREMULTIPLIED;
    return d;
}

// A staging texture can be mapped by the CPU but not bound for drawing, which is why each frame is
// written here and then copied to the back buffer.
HRESULT create_upload(ID3D11Device* device, int32_t width, int32_t height, ID3D11Texture2D** out) {
    D3D11_TEXTURE2D_DESC d = {};
    d.Width = (UINT)width;
    d.Height = (UINT)height;
    d.MipLevels = 1;
    d.ArraySize = 1;
    d.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    d.SampleDesc.Count = 1;
    d.Usage = D3D11_USAGE_STAGING;
    d.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    return device->CreateTexture2D(&d, nullptr, out);
}

HRESULT create_device(kiv_presenter* p, D3D11CreateDeviceFn create, D3D_DRIVER_TYPE driver) {
    // The null feature-level list takes Direct3D's default one. The device and its immediate
    // context go straight into the presenter, so the caller's failure path has to release them.
    return create(nullptr, driver, nullptr, D3D11_CREATE_DEVICE_BGRA_SUPPORT, nullptr, 0, D3D11_SDK_VERSION,
                  &p->device, nullptr, &p->context);
}

// The swap chain through the device's own factory, so both live on one adapter.
bool create_swap_chain(kiv_presenter* p, IDXGIDevice* dxgi, int32_t width, int32_t height) {
    IDXGIAdapter* adapter = nullptr;
    IDXGIFactory2* factory = nullptr;
    DXGI_SWAP_CHAIN_DESC1 desc = swap_chain_desc(width, height);
    // The chain stops at the first failure, so no step uses an interface that an earlier one did
    // not deliver. The two releases after it accept whatever is still null.
    bool ok = SUCCEEDED(dxgi->GetAdapter(&adapter)) &&
              SUCCEEDED(adapter->GetParent(__uuidof(IDXGIFactory2), (void**)&factory)) &&
              SUCCEEDED(factory->CreateSwapChainForComposition(p->device, &desc, nullptr, &p->swap_chain));
    release(factory);
    release(adapter);
    return ok;
}

bool create_composition(kiv_presenter* p, DCompositionCreateDeviceFn create, IDXGIDevice* dxgi) {
    // TRUE puts this content on top, while the backdrop's desktop target is created with FALSE and
    // lies behind it. Objects made before a failing step stay in the presenter for
    // kiv_present_release_device. Nothing shows until the caller sets the root and commits.
    return SUCCEEDED(create(dxgi, __uuidof(IDCompositionDevice), (void**)&p->comp_device)) &&
           SUCCEEDED(p->comp_device->CreateTargetForHwnd(p->window, TRUE, &p->target)) &&
           SUCCEEDED(p->comp_device->CreateVisual(&p->visual)) && SUCCEEDED(p->visual->SetContent(p->swap_chain));
}

// One upload and present; the HRESULT of the first step that failed, else Present's.
HRESULT present_once(kiv_presenter* p, const uint8_t* pixels, int32_t width, int32_t height, int32_t stride,
                     int32_t radius, bool round_top) {
    HRESULT hr;
    // Going from 800 x 600 to 801 x 600 is enough to replace the texture and resize the buffers. A
    // device built for this very frame already has the right size and skips the block.
    if (width != p->width || height != p->height) {
        // A new texture first: when the buffers cannot follow, the old size stays whole.
        ID3D11Texture2D* upload = nullptr;
        hr = create_upload(p->device, width, height, &upload);
        if (FAILED(hr)) return hr;
        // A count of 0 and the unknown format keep the present values. The call fails while a back
        // buffer is still referenced, so each path below must release the one it got.
        hr = p->swap_chain->ResizeBuffers(0, (UINT)width, (UINT)height, DXGI_FORMAT_UNKNOWN, 0);
        if (FAILED(hr)) {
            upload->Release();
            return hr;
        }
        release(p->upload);
        p->upload = upload;
        // Recorded after both resources have the new size; kiv_present_update_backdrop compares
        // these numbers with the backdrop's.
        p->width = width;
        p->height = height;
    }
    ID3D11Texture2D* back = nullptr;
    // With Direct3D 11, buffer 0 is the one to write next after every flip, so it is fetched anew
    // for each frame.
    hr = p->swap_chain->GetBuffer(0, __uuidof(ID3D11Texture2D), (void**)&back);
    if (FAILED(hr)) return hr;
    D3D11_MAPPED_SUBRESOURCE mapped;
    // Without the do-not-wait flag this blocks until the GPU has finished copying the previous
    // frame out of the texture.
    hr = p->context->Map(p->upload, 0, D3D11_MAP_WRITE, 0, &mapped);
    if (FAILED(hr)) {
        back->Release();
        return hr;
    }
    // RowPitch is chosen by the driver and may exceed width x 4, so source and destination strides
    // are passed separately.
    kiv_present_upload((uint8_t*)mapped.pData, mapped.RowPitch, pixels, stride, width, height, radius, round_top);
    // The texture must be unmapped before the GPU may copy from it.
    p->context->Unmap(p->upload, 0);
    p->context->CopyResource(back, p->upload);
    // Not waiting for the vertical blank: the app paces its frames itself.
    hr = p->swap_chain->Present(0, 0);
    back->Release();
    return hr;
}

// A lost device is worth a new one; any other failure is not.
bool device_lost(kiv_presenter* p, HRESULT hr) {
    // The second test catches a loss that surfaced under another error code. It needs a live
    // device, which holds because present_once runs only with a swap chain in place.
    return hr == DXGI_ERROR_DEVICE_REMOVED || hr == DXGI_ERROR_DEVICE_RESET ||
           p->device->GetDeviceRemovedReason() != S_OK;
}

// Counts a presenter in at most once, however often the backdrop is asked for; kiv_present_destroy
// makes the matching ro_uninitialize call.
bool init_runtime_here(kiv_presenter* p) {
    if (p->runtime_here) return true;
    HRESULT hr = winrt.ro_initialize(RO_INIT_SINGLETHREADED);
    // The thread is already in the other kind of apartment, so the call joins that one. The
    // success must still be balanced by one uninitialise.
    if (hr == RPC_E_CHANGED_MODE) hr = winrt.ro_initialize(RO_INIT_MULTITHREADED);
    if (FAILED(hr)) return false;
    // The compositor needs a dispatcher queue on its thread; one serves every presenter there.
    if (thread_state.runtime_presenters++ == 0) {
        // Two presenters on one thread take the count 0 to 1, which creates the queue, then 1 to
        // 2, which does not. The apartment is already set up above, hence the COM_NONE option.
        DispatcherQueueOptions options = {sizeof(DispatcherQueueOptions), DQTYPE_THREAD_CURRENT, DQTAT_COM_NONE};
        winrt.create_dispatcher_queue_controller(options, &thread_state.controller);
    }
    p->runtime_here = 1;
    return true;
}

// The compositor and a sprite visual painted with the host backdrop brush.
bool make_backdrop_visual(kiv_presenter* p) {
    // The order matters: init_runtime_here calls through the table that winrt_ready has checked. A
    // runtime initialised here stays so even if a later step fails, until the presenter is
    // destroyed.
    if (!winrt_ready() || thread_state.shutting_down || !init_runtime_here(p)) return false;
    HSTRING name = nullptr;
    IInspectable* instance = nullptr;
    ICompositor3* compositor3 = nullptr;
    IInspectable* sprite = nullptr;
    ISpriteVisual* sprite_visual = nullptr;
    IInspectable* brush = nullptr;
    IInspectable* composition_brush = nullptr;
    // One activated object is queried for both compositor interfaces, and one sprite object for
    // both its brush side and its general visual side. The first failure skips the rest.
    bool ok = SUCCEEDED(winrt.create_string(kCompositorClass, kCompositorClassLength, &name)) &&
              SUCCEEDED(winrt.activate_instance(name, &instance)) &&
              SUCCEEDED(instance->QueryInterface(kIidCompositor, (void**)&p->compositor)) &&
              SUCCEEDED(instance->QueryInterface(kIidCompositor3, (void**)&compositor3)) &&
              SUCCEEDED(p->compositor->CreateSpriteVisual(&sprite)) &&
              SUCCEEDED(compositor3->CreateHostBackdropBrush(&brush)) &&
              SUCCEEDED(brush->QueryInterface(kIidCompositionBrush, (void**)&composition_brush)) &&
              SUCCEEDED(sprite->QueryInterface(kIidSpriteVisual, (void**)&sprite_visual)) &&
              SUCCEEDED(sprite_visual->put_Brush(composition_brush)) &&
              SUCCEEDED(sprite->QueryInterface(kIidVisual, (void**)&p->backdrop_visual));
    // The locals are dropped on success as well: the sprite keeps its own reference to the brush,
    // and the presenter keeps the compositor and the visual.
    if (name) winrt.delete_string(name);
    release(composition_brush);
    release(brush);
    release(sprite_visual);
    release(sprite);
    release(compositor3);
    release(instance);
    // Both or neither remain, so a null backdrop_visual alone tells kiv_present_set_host_backdrop
    // to build again.
    if (!ok) {
        release(p->backdrop_visual);
        release(p->compositor);
    }
    return ok;
}

void host_backdrop_off(kiv_presenter* p) {
    // The target is normally kept, without a root, for the next request. If it will not let go of
    // its root it is released, and create_desktop_target makes another when needed.
    if (p->desktop_target && FAILED(p->desktop_target->put_Root(nullptr))) release(p->desktop_target);
    BOOL off = FALSE;
    kiv_win_dwm_set(p->window, KIV_DWM_USE_HOST_BACKDROP_BRUSH, &off, sizeof off);
    // Clearing both flags also undoes a half-finished attach, which is how
    // kiv_present_set_host_backdrop uses this function after a failure.
    p->host_wanted = 0;
    p->host_attached = 0;
}

// A desktop window target for the window, below its own content.
bool create_desktop_target(kiv_presenter* p) {
    ICompositorDesktopInterop* interop = nullptr;
    IInspectable* target = nullptr;
    bool ok = SUCCEEDED(p->compositor->QueryInterface(kIidCompositorDesktopInterop, (void**)&interop)) &&
              SUCCEEDED(interop->CreateDesktopWindowTarget(p->window, FALSE, &target)) &&
              SUCCEEDED(target->QueryInterface(kIidCompositionTarget, (void**)&p->desktop_target));
    // The presenter's desktop_target is a reference of its own from QueryInterface, so the one
    // from the creation call can go.
    release(target);
    release(interop);
    return ok;
}

bool size_backdrop_visual(kiv_presenter* p) {
    // The size is noted only after the call succeeded; after a failure the mismatch remains and
    // the next update tries again.
    if (FAILED(p->backdrop_visual->put_Size(Vector2{(float)p->width, (float)p->height}))) return false;
    p->backdrop_width = p->width;
    p->backdrop_height = p->height;
    return true;
}

// Shuts the thread's dispatcher queue down, pumping messages until it has; a WM_QUIT
// met meanwhile belongs to the app's own loop and is posted again.
void shut_down_dispatcher_queue() {
    // Precondition: the thread's controller is not null. The caller tests it and has already
    // released its own compositor objects.
    kiv_present_thread_state* ts = &thread_state;
    ts->shutting_down = 1;
    IInspectable* operation = nullptr;
    IAsyncInfo* info = nullptr;
    bool quit = false;
    WPARAM exit_code = 0;
    if (SUCCEEDED(ts->controller->ShutdownQueueAsync(&operation)) &&
        SUCCEEDED(operation->QueryInterface(__uuidof(IAsyncInfo), (void**)&info))) {
        AsyncStatus status = Started;
        // The queue ends by work done on this same thread, so merely blocking here could wait
        // forever. The loop ends on completion, error or cancellation, or when the status cannot
        // be read.
        while (SUCCEEDED(info->get_Status(&status)) && status == Started) {
            MSG msg;
            if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                MsgWaitForMultipleObjectsEx(0, nullptr, kShutdownPumpMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
                continue;
            }
            if (msg.message == WM_QUIT) {
                // The loop goes on, since the queue still has to finish. The quit is posted again
                // only after the loop, as posting it here would just make the loop meet it again.
                quit = true;
                exit_code = msg.wParam;
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    release(info);
    release(operation);
    release(ts->controller);
    // With the count at 0 and this flag clear, a later presenter on the thread starts a new queue.
    ts->shutting_down = 0;
    if (quit) PostQuitMessage((int)exit_code);
}

} // namespace

// Each successful call adds a reference to the module, which the caller owns: the presenter frees
// its two libraries, while the composition runtime's are kept.
HMODULE kiv_win_load_system_dll(const wchar_t* name) {
    wchar_t dir[260];
    wchar_t path[260];
    // The length without the terminator, 0 on failure, or a size above 260 if the buffer were too
    // small. It therefore goes to the path helper along with the text.
    UINT n = GetSystemDirectoryW(dir, 260);
    // By full path only: a copy planted beside the program is never picked up.
    if (!kiv_win_system_dll_path(dir, n, name, path)) return nullptr;
    return LoadLibraryW(path);
}

BOOL CALLBACK kiv_present_winrt_init(PINIT_ONCE, PVOID, PVOID*) {
    // Both stay loaded for the life of the process.
    HMODULE combase = kiv_win_load_system_dll(L"combase.dll");
    HMODULE messaging = kiv_win_load_system_dll(L"CoreMessaging.dll");
    if (combase && messaging) {
        winrt.ro_initialize = proc_address<RoInitializeFn>(combase, "RoInitialize");
        winrt.ro_uninitialize = proc_address<RoUninitializeFn>(combase, "RoUninitialize");
        winrt.create_string = proc_address<WindowsCreateStringFn>(combase, "WindowsCreateString");
        winrt.delete_string = proc_address<WindowsDeleteStringFn>(combase, "WindowsDeleteString");
        winrt.activate_instance = proc_address<RoActivateInstanceFn>(combase, "RoActivateInstance");
        winrt.create_dispatcher_queue_controller =
            proc_address<CreateDispatcherQueueControllerFn>(messaging, "CreateDispatcherQueueController");
    }
    // Missing entry points are an answer too: asking again would not change it.
    return TRUE;
}

// Any failure goes through kiv_present_destroy, which copes with whatever part was built. The
// window handle is borrowed and must outlive the presenter.
kiv_presenter* kiv_present_create(HWND hwnd, int32_t width, int32_t height) {
    kiv_presenter* p = (kiv_presenter*)calloc(1, sizeof(kiv_presenter));
    if (!p) return nullptr;
    p->window = hwnd;
    p->d3d11 = kiv_win_load_system_dll(L"d3d11.dll");
    p->dcomp = kiv_win_load_system_dll(L"dcomp.dll");
    if (p->d3d11 && p->dcomp && kiv_present_create_device(p, width, height)) return p;
    kiv_present_destroy(p);
    return nullptr;
}

// Needs a non-null presenter and the thread that set up its backdrop, because the count and the
// queue are per thread. Composition objects go before the runtime is uninitialised, and the
// libraries are freed last because the releases still run code inside them.
void kiv_present_destroy(kiv_presenter* p) {
    kiv_present_set_host_backdrop(p, false);
    release(p->backdrop_visual);
    release(p->desktop_target);
    release(p->compositor);
    if (p->runtime_here) {
        p->runtime_here = 0;
        // The queue is shut down while the runtime is still initialised on the thread; the call
        // after it gives up this presenter's own initialisation.
        if (--thread_state.runtime_presenters == 0 && thread_state.controller) shut_down_dispatcher_queue();
        winrt.ro_uninitialize();
    }
    kiv_present_release_device(p);
    if (p->dcomp) FreeLibrary(p->dcomp);
    if (p->d3d11) FreeLibrary(p->d3d11);
    free(p);
}

void kiv_present_free(kiv_presenter* p) {
    if (p) kiv_present_destroy(p);
}

// Expects no device chain to be held, since the creation calls overwrite the pointers. That is so
// for a fresh presenter and after kiv_present_release_device.
bool kiv_present_create_device(kiv_presenter* p, int32_t width, int32_t height) {
    auto create = proc_address<D3D11CreateDeviceFn>(p->d3d11, "D3D11CreateDevice");
    auto create_comp = proc_address<DCompositionCreateDeviceFn>(p->dcomp, "DCompositionCreateDevice");
    if (!create || !create_comp) return false;
    // Without a usable GPU the system's software rasteriser still composes.
    if (FAILED(create_device(p, create, D3D_DRIVER_TYPE_HARDWARE)) &&
        FAILED(create_device(p, create, D3D_DRIVER_TYPE_WARP)))
        return false;
    IDXGIDevice* dxgi = nullptr;
    // DirectComposition collects changes until Commit, so the visual reaches the window only once
    // every part of the chain exists.
    bool ok = SUCCEEDED(p->device->QueryInterface(__uuidof(IDXGIDevice), (void**)&dxgi)) &&
              create_swap_chain(p, dxgi, width, height) && create_composition(p, create_comp, dxgi) &&
              SUCCEEDED(create_upload(p->device, width, height, &p->upload)) &&
              SUCCEEDED(p->target->SetRoot(p->visual)) && SUCCEEDED(p->comp_device->Commit());
    release(dxgi);
    if (!ok) {
        // Leaves every pointer of the chain null, so a later kiv_present_frame sees the missing
        // swap chain and can try again.
        kiv_present_release_device(p);
        return false;
    }
    p->width = width;
    p->height = height;
    return true;
}

void kiv_present_release_device(kiv_presenter* p) {
    // The empty root is committed before the objects go, so the window lets go of the visual
    // first. The null tests allow a chain that was only partly built. The libraries stay loaded
    // for a rebuild.
    if (p->target) p->target->SetRoot(nullptr);
    if (p->comp_device) p->comp_device->Commit();
    release(p->visual);
    release(p->target);
    release(p->comp_device);
    release(p->upload);
    release(p->swap_chain);
    release(p->context);
    release(p->device);
}

bool kiv_present_frame(kiv_presenter* p, const uint8_t* pixels, int32_t width, int32_t height, int32_t stride,
                       int32_t radius, bool round_top) {
    if (!pixels || !kiv_present_rows_fit(width, height, stride)) return false;
    // If the first try loses the device, the chain is released and the second try builds one at
    // this frame's size and presents to it. If that is lost too, the result is false with no chain
    // left, and the next frame starts by building one.
    for (int attempt = 0; attempt < 2; attempt++) {
        if (!p->swap_chain && !kiv_present_create_device(p, width, height)) return false;
        HRESULT hr = present_once(p, pixels, width, height, stride, radius, round_top);
        if (SUCCEEDED(hr)) {
            // Present can also succeed with a status such as "occluded", which is not S_OK. Such a
            // frame counts as presented but does not prove that the window has content on screen.
            if (hr == S_OK && IsWindowVisible(p->window)) p->presented_visible = 1;
            return true;
        }
        if (!device_lost(p, hr)) return false;
        // One new device chain per present; a second loss in a row gives up.
        kiv_present_release_device(p);
    }
    return false;
}

// True for "on" means accepted, not yet visible: before the first visible frame the request just
// waits. kiv_present_host_backdrop_on tells whether it is attached.
bool kiv_present_set_host_backdrop(kiv_presenter* p, bool on) {
    if ((p->host_wanted != 0) == on) return true;
    if (!on) {
        // The compositor and the backdrop visual stay for a later request.
        host_backdrop_off(p);
        return true;
    }
    if (!p->backdrop_visual && !make_backdrop_visual(p)) return false;
    // Set before the update, which returns at once when nothing is wanted.
    p->host_wanted = 1;
    if (kiv_present_update_backdrop(p)) return true;
    host_backdrop_off(p);
    return false;
}

// Meant to be called again after frames: it completes a waiting request and follows resizes. On
// failure it leaves host_wanted set, so turning the backdrop off is left to the caller.
bool kiv_present_update_backdrop(kiv_presenter* p) {
    if (!p->host_wanted) return true;
    if (p->host_attached) {
        // After a frame of 1024 x 768 over a backdrop of 800 x 600 the sizes differ and the visual
        // is resized; with equal sizes nothing is called.
        if (p->backdrop_width == p->width && p->backdrop_height == p->height) return true;
        return size_backdrop_visual(p);
    }
    // The brush shows nothing until the window has content on screen.
    if (!p->presented_visible || !IsWindowVisible(p->window)) return true;
    BOOL on = TRUE;
    if (FAILED(kiv_win_dwm_set(p->window, KIV_DWM_USE_HOST_BACKDROP_BRUSH, &on, sizeof on))) return false;
    if (!p->desktop_target && !create_desktop_target(p)) return false;
    // Sized before it becomes the root, so the backdrop is not attached with a missing or outdated
    // size.
    if (!size_backdrop_visual(p) || FAILED(p->desktop_target->put_Root(p->backdrop_visual))) return false;
    p->host_attached = 1;
    return true;
}

// Reports the attached state, so it is still false while a request waits for the first visible
// frame.
bool kiv_present_host_backdrop_on(const kiv_presenter* p) { return p->host_attached != 0; }
