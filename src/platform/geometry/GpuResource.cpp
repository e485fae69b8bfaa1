#include "platform/geometry/GpuResource.h"

namespace eng {

namespace {
// Never destroyed: textures and meshes held by other statics (asset caches)
// still push here while the program exits.
std::mutex& queueMutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}
std::vector<GpuHandle>& queue() {
    static std::vector<GpuHandle>* q = new std::vector<GpuHandle>;
    return *q;
}
} // namespace

void GpuReleaseQueue::push(const GpuHandle& h) {
    if (h.kind == GpuHandle::Kind::None)
        return;
    std::lock_guard<std::mutex> lock(queueMutex());
    queue().push_back(h);
}

std::vector<GpuHandle> GpuReleaseQueue::take() {
    std::lock_guard<std::mutex> lock(queueMutex());
    std::vector<GpuHandle> out;
    out.swap(queue());
    return out;
}

} // namespace eng
