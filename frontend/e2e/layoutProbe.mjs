// Measures, inside the page, what makes a screen unusable in a narrow window:
// the document wider than the window, and boxes laid out side by side by a
// grid or a row of flex items that run into each other, and boxes that stick
// out of the box that holds them (a grid track too narrow for its content).

/**
 * Runs in the page. Answers `{ sideways, overlaps }`: how many pixels the
 * document is wider than the window, and, for each pair of neighbouring
 * items of a grid or flex row that overlap by more than a pixel, a line
 * naming both and the overlap's width, and a line for each box that sticks
 * out sideways of a parent that does not clip it.
 */
export function measureLayout() {
  const describe = (element) =>
    `${element.tagName.toLowerCase()}${element.className && typeof element.className === 'string' ? `.${element.className.trim().split(/\s+/).join('.')}` : ''}`;
  const laidOut = (element) => {
    const style = getComputedStyle(element);
    // Floating and sticky boxes sit over the flow on purpose.
    if (['absolute', 'fixed', 'sticky'].includes(style.position) || style.display === 'none') return false;
    if (style.visibility === 'hidden' || element.classList.contains('sr-only')) return false;
    const box = element.getBoundingClientRect();
    return box.width > 0 && box.height > 0;
  };
  const found = [];
  const content = document.querySelector('.app-content') ?? document.body;
  for (const container of content.querySelectorAll('*')) {
    const style = getComputedStyle(container);
    if (laidOut(container) && style.overflowX === 'visible') {
      const outer = container.getBoundingClientRect();
      for (const child of [...container.children].filter(laidOut)) {
        const inner = child.getBoundingClientRect();
        const escape = Math.max(inner.right - outer.right, outer.left - inner.left);
        if (escape > 1) found.push(`${describe(child)} sticks out of ${describe(container)}: ${Math.round(escape)}px`);
      }
    }
    const arranges =
      style.display.endsWith('grid') || (style.display.endsWith('flex') && style.flexDirection.startsWith('row'));
    if (!arranges) continue;
    const items = [...container.children].filter(laidOut);
    for (let i = 0; i < items.length; i += 1) {
      const a = items[i].getBoundingClientRect();
      for (let j = i + 1; j < items.length; j += 1) {
        const b = items[j].getBoundingClientRect();
        const across = Math.min(a.right, b.right) - Math.max(a.left, b.left);
        const down = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
        if (across > 1 && down > 1) {
          found.push(`${describe(items[i])} × ${describe(items[j])}: ${Math.round(across)}px`);
        }
      }
    }
  }
  return { sideways: document.documentElement.scrollWidth - window.innerWidth, overlaps: found };
}
