// Measures, inside the page, whether every visible text can be read: its
// colour against what is painted behind it, as WCAG counts contrast.

/**
 * Runs in the page. Answers a line for each visible text (an element's own
 * text, a form control's value or its placeholder) whose contrast with its
 * background is below 4.5:1, or 3:1 for large text (24 px, or 18.66 px at
 * weight 700 and over), and one for the focused control's keyboard ring when
 * it stands out from what it is drawn on by less than 3:1. The background is every ancestor's fill laid over the
 * next, down from the page: a gradient counts by its worst stop, and an
 * ancestor's opacity fades both the text and the fills inside it into what
 * lies behind it. Disabled controls and their labels are exempt, as WCAG
 * exempts them; so is text hidden from sight (`sr-only`, no box). A fill the
 * shop chose itself (a staff member's initial on their own colour) is
 * measured too: the page darkens it until its letter reads.
 * Identical faults (the same element kind, text colour and background) are
 * told once, with how many times they were seen.
 */
export function measureContrast() {
  const canvas = document.createElement('canvas');
  canvas.width = 1;
  canvas.height = 1;
  const pen = canvas.getContext('2d', { willReadFrequently: true });
  const parsed = new Map();
  /** Any CSS colour as [r, g, b, a], channels 0–255 and alpha 0–1, as the browser paints it. */
  const rgba = (text) => {
    if (!parsed.has(text)) {
      pen.clearRect(0, 0, 1, 1);
      pen.fillStyle = '#0000';
      pen.fillStyle = text;
      pen.fillRect(0, 0, 1, 1);
      const [r, g, b, a] = pen.getImageData(0, 0, 1, 1).data;
      parsed.set(text, [r, g, b, a / 255]);
    }
    return parsed.get(text);
  };
  const over = ([r, g, b, a], [br, bg, bb]) => [r * a + br * (1 - a), g * a + bg * (1 - a), b * a + bb * (1 - a), 1];
  const fade = (behind, shown, opacity) => over([...shown.slice(0, 3), opacity], behind);
  const luminance = ([r, g, b]) => {
    const linear = (channel) => {
      const c = channel / 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  };
  const ratio = (a, b) => {
    const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (light + 0.05) / (dark + 0.05);
  };
  const hex = (colour) => `#${colour.slice(0, 3).map((c) => Math.round(c).toString(16).padStart(2, '0')).join('')}`;
  const colourWords = /(?:rgba?|hsla?|color|oklab|oklch|lab|lch)\([^()]*\)|#[0-9a-f]{3,8}\b|\btransparent\b/gi;

  /** A computed list value split at its top-level commas. */
  const layers = (value) => {
    const found = [];
    let depth = 0;
    let start = 0;
    [...value].forEach((character, index) => {
      if (character === '(') depth += 1;
      else if (character === ')') depth -= 1;
      else if (character === ',' && depth === 0) {
        found.push(value.slice(start, index).trim());
        start = index + 1;
      }
    });
    return [...found, value.slice(start).trim()];
  };
  /**
   * The ways one element can paint over a colour: its fill, then each colour
   * stop of a gradient that covers the whole box. A gradient sized smaller
   * (a select's drawn arrow) lies beside the text, not under it.
   */
  const paints = (style) => {
    const fill = rgba(style.backgroundColor);
    const sizes = layers(style.backgroundSize);
    const stops = layers(style.backgroundImage)
      .filter((layer, index) => layer.includes('gradient') && ['auto', 'auto auto', '100% 100%', 'cover'].includes(sizes[index % sizes.length]))
      .flatMap((layer) => layer.match(colourWords) ?? []);
    if (stops.length === 0) return [(below) => over(fill, below)];
    return [...new Set(stops)].map((stop) => (below) => over(rgba(stop), over(fill, below)));
  };

  /**
   * Every [text, background] pair the glyphs can sit on, painting the chain of
   * ancestors from the root down over `below`; an ancestor's opacity fades
   * what was painted inside it into the colour behind it.
   */
  const pairs = (chain, index, below, foreground) => {
    if (index === chain.length) return [[over(foreground, below), below]];
    const style = getComputedStyle(chain[index]);
    const opacity = Number(style.opacity);
    return paints(style).flatMap((paint) =>
      pairs(chain, index + 1, paint(below), foreground).map(([text, background]) =>
        opacity < 1 ? [fade(below, text, opacity), fade(below, background, opacity)] : [text, background],
      ),
    );
  };

  const exempt = (element) =>
    element.closest(':disabled, [aria-disabled="true"], label:has(:disabled), .sr-only') !== null ||
    !element.checkVisibility({ checkOpacity: true, checkVisibilityCSS: true });
  const describe = (element) =>
    `${element.tagName.toLowerCase()}${typeof element.className === 'string' && element.className.trim() ? `.${element.className.trim().split(/\s+/).join('.')}` : ''}`;
  const fieldTypes = /^(?:text|search|email|tel|number|password|url|date|time|datetime-local)$/;

  /** Each text to measure: the element, the words, and the colour they are drawn in. */
  const texts = [];
  for (const element of document.querySelectorAll('body *')) {
    if (element.matches('script, style, option, template')) continue;
    if (element.matches('input, textarea, select')) {
      if (element.matches('input') && !fieldTypes.test(element.type)) continue;
      const shown = element.matches('select') ? element.selectedOptions[0]?.textContent : element.value;
      if (shown) texts.push({ element, words: shown, colour: getComputedStyle(element).color });
      else if (element.placeholder) texts.push({ element, words: `placeholder ${element.placeholder}`, colour: getComputedStyle(element, '::placeholder').color });
      continue;
    }
    const own = [...element.childNodes]
      .filter((node) => node.nodeType === Node.TEXT_NODE)
      .map((node) => node.textContent)
      .join('')
      .trim();
    if (own === '') continue;
    const style = getComputedStyle(element);
    texts.push({ element, words: own, colour: element instanceof SVGElement ? style.fill : style.color });
  }

  const faults = new Map();
  for (const { element, words, colour } of texts) {
    if (exempt(element)) continue;
    const box = element.getBoundingClientRect();
    if (box.width < 2 || box.height < 2) continue;
    const style = getComputedStyle(element);
    const size = parseFloat(style.fontSize);
    const large = size >= 24 || (size >= 18.66 && Number(style.fontWeight) >= 700);
    const needed = large ? 3 : 4.5;
    const chain = [];
    for (let node = element; node; node = node.parentElement) chain.unshift(node);
    const worst = pairs(chain, 0, [255, 255, 255, 1], rgba(colour))
      .map(([text, background]) => ({ text, background, ratio: ratio(text, background) }))
      .reduce((a, b) => (b.ratio < a.ratio ? b : a));
    if (worst.ratio >= needed) continue;
    const key = `${describe(element)} ${hex(worst.text)} on ${hex(worst.background)}`;
    const seen = faults.get(key);
    if (seen) seen.count += 1;
    else faults.set(key, { count: 1, line: `${key} "${words.slice(0, 40)}": ${worst.ratio.toFixed(2)}:1, needs ${needed}:1` });
  }
  // The keyboard's ring around the focused control is drawn outside it (over
  // what holds it) or, where a box clips its edges, just inside it.
  const focused = document.activeElement;
  if (focused?.matches(':focus-visible') && getComputedStyle(focused).outlineStyle !== 'none') {
    const style = getComputedStyle(focused);
    const chain = [];
    for (let node = parseFloat(style.outlineOffset) < 0 ? focused : focused.parentElement; node; node = node.parentElement) chain.unshift(node);
    const ring = rgba(style.outlineColor);
    const background = pairs(chain, 0, [255, 255, 255, 1], [0, 0, 0, 0])
      .map(([, behind]) => behind)
      .reduce((a, b) => (ratio(ring, b) < ratio(ring, a) ? b : a));
    const reached = ratio(ring, background);
    if (reached < 3) {
      faults.set('focus ring', { count: 1, line: `focus ring of ${describe(focused)} ${hex(ring)} on ${hex(background)}: ${reached.toFixed(2)}:1, needs 3:1` });
    }
  }
  // Where a field or a bordered button is, its edge shows it (3:1 against
  // what is behind it and against its own fill), unless its fill alone already
  // stands out from what is behind it by 3:1. Cards and list rows that open
  // a record are read by what they hold, and their borders are the cards'
  // dividers; the settings switch draws its own track.
  const boundaries = 'input:not([type="hidden"], [role="switch"]), select, textarea, button, .search-box';
  const cards = '[class*="card"], [class*="row"], [class*="candidate"], [class*="results"] button';
  for (const element of document.querySelectorAll(boundaries)) {
    if (exempt(element) || element.matches(cards)) continue;
    const box = element.getBoundingClientRect();
    if (box.width < 2 || box.height < 2) continue;
    const style = getComputedStyle(element);
    const edges = ['Top', 'Right', 'Bottom', 'Left']
      .filter((side) => parseFloat(style[`border${side}Width`]) > 0 && style[`border${side}Style`] !== 'none')
      .map((side) => rgba(style[`border${side}Color`]))
      .filter((colour) => colour[3] > 0);
    if (edges.length === 0) continue;
    const chain = [];
    for (let node = element; node; node = node.parentElement) chain.unshift(node);
    const behinds = pairs(chain.slice(0, -1), 0, [255, 255, 255, 1], [0, 0, 0, 0]).map(([, behind]) => behind);
    const faces = behinds.flatMap((behind) => paints(style).map((paint) => [behind, paint(behind)]));
    if (faces.every(([behind, fill]) => ratio(fill, behind) >= 3)) continue;
    const worst = faces
      .flatMap(([behind, fill]) => edges.map((edge) => over(edge, behind)).flatMap((edge) => [{ edge, against: behind }, { edge, against: fill }]))
      .map((pair) => ({ ...pair, ratio: ratio(pair.edge, pair.against) }))
      .reduce((a, b) => (b.ratio < a.ratio ? b : a));
    if (worst.ratio >= 3) continue;
    const key = `border of ${describe(element)} ${hex(worst.edge)} on ${hex(worst.against)}`;
    const seen = faults.get(key);
    if (seen) seen.count += 1;
    else faults.set(key, { count: 1, line: `${key} "${(element.getAttribute('aria-label') ?? element.labels?.[0]?.textContent ?? element.textContent ?? '').trim().slice(0, 40)}": ${worst.ratio.toFixed(2)}:1, needs 3:1` });
  }
  return [...faults.values()].map(({ count, line }) => (count > 1 ? `${line} (×${count})` : line));
}
