#include "toolkit/render/image.hpp"

#include <vector>

#include "toolkit/render/color.hpp"

namespace toolkit {

struct Image::Data {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

Image Image::from_rgba(int width, int height, std::span<const std::uint8_t> rgba) {
    Image image;
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4) return image;
    auto data = std::make_shared<Data>();
    data->width = width;
    data->height = height;
    data->pixels.resize(std::size_t(width) * std::size_t(height));
    // Premultiplied once here, so bilinear filtering never bleeds the colour of transparent texels.
    for (std::size_t i = 0; i < data->pixels.size(); ++i)
        data->pixels[i] = premultiply({rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]});
    image.data_ = std::move(data);
    return image;
}

int Image::width() const { return data_ ? data_->width : 0; }
int Image::height() const { return data_ ? data_->height : 0; }
std::span<const std::uint32_t> Image::pixels() const {
    return data_ ? std::span<const std::uint32_t>(data_->pixels) : std::span<const std::uint32_t>();
}

}  // namespace toolkit
