/** WCAG's minimum for normal text: the initial is a single letter of body size. */
const readable = 4.5;

/** WCAG's relative luminance of an sRGB colour, channels 0–255. */
function luminance(channels: readonly number[]): number {
  const [r = 0, g = 0, b = 0] = channels.map((channel) => {
    const c = channel / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

const onWhite = (channels: readonly number[]) => 1.05 / (luminance(channels) + 0.05);

/**
 * The fill behind a staff member's white initial: their schedule colour, or,
 * where white would not read on it at 4.5:1, that colour darkened only as far
 * as needed. Every channel is scaled by the same factor, so the hue stays the
 * member's. A colour that is not `#rrggbb` is left as it is.
 */
export function initialFill(colour: string): string {
  if (!/^#[0-9a-f]{6}$/i.test(colour)) return colour;
  const channels = [1, 3, 5].map((start) => parseInt(colour.slice(start, start + 2), 16));
  if (onWhite(channels) >= readable) return colour;
  let scale = 1;
  let darker = channels;
  while (onWhite(darker) < readable) {
    scale -= 0.01;
    darker = channels.map((channel) => Math.round(channel * scale));
  }
  return `#${darker.map((channel) => channel.toString(16).padStart(2, '0')).join('')}`;
}
