/*
 * Defines the process-wide default reduction method, atomic for use across threads.
 */
#include "gif/gif_settings.h"

namespace kt::gif {

std::atomic<TReductionMethod> DefaultReductionMethod{TReductionMethod::FixedColorCube};

}  // namespace kt::gif
