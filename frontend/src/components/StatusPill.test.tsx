// @vitest-environment jsdom
import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { StatusPill } from './StatusPill';

describe('StatusPill', () => {
  it.each([
    ['scheduled', 'Scheduled', 'status-pill--scheduled'],
    ['checked_in', 'Checked In', 'status-pill--checked-in'],
    ['ready_for_pickup', 'Ready for Pickup', 'status-pill--ready'],
    ['no_show', 'No Show', 'status-pill--no-show'],
  ] as const)('shows %s by its label and modifier', (status, label, modifier) => {
    const { container } = render(<StatusPill status={status} />);
    const pill = container.firstElementChild!;
    expect(pill.textContent).toBe(label);
    expect(pill.className).toBe(`status-pill ${modifier}`);
    expect(pill.querySelector('svg')?.getAttribute('width')).toBe('13');
  });

  it('draws the compact chip with the smaller icon', () => {
    const { container } = render(<StatusPill status="in_progress" compact />);
    expect(container.firstElementChild!.className).toBe('status-pill status-pill--in-progress status-pill--compact');
    expect(container.querySelector('svg')?.getAttribute('width')).toBe('12');
  });
});
