// @vitest-environment jsdom
import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { dateSentence } from '../helpers/dateText';
import { timeSentence } from '../helpers/timeText';
import { DateField } from './DateField';
import { DateTimeField } from './DateTimeField';
import { TimeField } from './TimeField';
import type { TypedFieldProps } from './TypedField';

/** A screen holding one value under a field, showing what it holds, with a button that sets it from outside. */
function Screen({ Field, start, preset }: { Field: (props: TypedFieldProps) => React.ReactNode; start: string; preset: string }) {
  const [value, setValue] = useState(start);
  return (
    <>
      <Field label="Opens" value={value} onChange={setValue} />
      <output aria-label="Held">{value}</output>
      <button type="button" onClick={() => setValue(preset)}>
        Preset
      </button>
    </>
  );
}

const input = (name: string) => screen.getByRole('textbox', { name }) as HTMLInputElement;
const held = () => screen.getByRole('status', { name: 'Held' }).textContent;

function typeAndLeave(name: string, text: string) {
  fireEvent.change(input(name), { target: { value: text } });
  fireEvent.blur(input(name));
}

describe('TimeField', () => {
  it('hands the screen HH:MM while typing and shows the time normalised once left', () => {
    render(<Screen Field={TimeField} start="08:00" preset="17:30" />);
    expect(input('Opens').value).toBe('8:00 AM');
    fireEvent.change(input('Opens'), { target: { value: '0930' } });
    expect(held()).toBe('09:30');
    expect(input('Opens').value).toBe('0930');
    fireEvent.blur(input('Opens'));
    expect(input('Opens').value).toBe('9:30 AM');
    expect(input('Opens').getAttribute('aria-invalid')).toBe('false');
  });

  it('keeps a time it cannot read, says why on the field, and never leaves the old time with the screen', () => {
    render(<Screen Field={TimeField} start="08:00" preset="17:30" />);
    typeAndLeave('Opens', '25:00');
    expect(held()).toBe('25:00');
    expect(input('Opens').value).toBe('25:00');
    expect(input('Opens').getAttribute('aria-invalid')).toBe('true');
    expect(screen.getByText(timeSentence).id).toBe(input('Opens').getAttribute('aria-describedby'));
    fireEvent.change(input('Opens'), { target: { value: '5:30 pm' } });
    expect(screen.queryByText(timeSentence)).toBeNull();
    expect(held()).toBe('17:30');
  });

  it('follows a value the screen sets, and hands up nothing for an emptied field', () => {
    render(<Screen Field={TimeField} start="08:00" preset="17:30" />);
    fireEvent.change(input('Opens'), { target: { value: '9' } });
    fireEvent.click(screen.getByRole('button', { name: 'Preset' }));
    expect(input('Opens').value).toBe('5:30 PM');
    typeAndLeave('Opens', '  ');
    expect(held()).toBe('');
    expect(input('Opens').value).toBe('');
    expect(screen.queryByText(timeSentence)).toBeNull();
  });

  it('says why when a required time is left empty, and checks on Enter as when left', () => {
    const committed: string[] = [];
    function Row() {
      const [value, setValue] = useState('08:00');
      return <TimeField label="Monday start" required value={value} onChange={setValue} onCommit={() => committed.push(value)} />;
    }
    render(<Row />);
    fireEvent.change(input('Monday start'), { target: { value: '' } });
    fireEvent.keyDown(input('Monday start'), { key: 'Enter' });
    expect(screen.getByText(timeSentence)).toBeTruthy();
    fireEvent.change(input('Monday start'), { target: { value: '7am' } });
    fireEvent.keyDown(input('Monday start'), { key: 'Enter' });
    expect(input('Monday start').value).toBe('7:00 AM');
    expect(committed).toEqual(['', '07:00']);
  });
});

describe('DateField', () => {
  it.each([
    ['12172026', '2026-12-17', '12/17/2026'],
    ['2026-01-05', '2026-01-05', '01/05/2026'],
  ])('hands the screen %j as %s and shows %s once left', (typed, stored, shown) => {
    render(<Screen Field={DateField} start="" preset="2025-03-01" />);
    typeAndLeave('Opens', typed);
    expect(held()).toBe(stored);
    expect(input('Opens').value).toBe(shown);
  });

  it('refuses a day the month does not have with the sentence on the field', () => {
    render(<Screen Field={DateField} start="2026-02-01" preset="2025-03-01" />);
    expect(input('Opens').value).toBe('02/01/2026');
    typeAndLeave('Opens', '02/30/2026');
    expect(held()).toBe('02/30/2026');
    expect(input('Opens').getAttribute('aria-invalid')).toBe('true');
    expect(screen.getByText(dateSentence).id).toBe(input('Opens').getAttribute('aria-describedby'));
  });

  it('keeps the sentence of the screen beside its own', () => {
    function Expiry() {
      const [value, setValue] = useState('');
      return <DateField label="Expires" value={value} onChange={setValue} aria-invalid aria-describedby="screen-line" />;
    }
    render(<Expiry />);
    expect(input('Expires').getAttribute('aria-invalid')).toBe('true');
    typeAndLeave('Expires', '13/01/2026');
    expect(input('Expires').getAttribute('aria-describedby')).toBe(`${screen.getByText(dateSentence).id} screen-line`);
  });
});

describe('DateTimeField', () => {
  function Pickup({ start }: { start: string }) {
    const [value, setValue] = useState(start);
    return (
      <>
        <DateTimeField label="Expected pickup" value={value} onChange={setValue} />
        <output aria-label="Held">{value}</output>
        <button type="button" onClick={() => setValue('2025-03-12T15:00')}>
          Preset
        </button>
      </>
    );
  }

  it('shows both parts, and hands the screen the local date and time once both read', () => {
    render(<Pickup start="2026-12-17T16:30" />);
    expect([input('Expected pickup date').value, input('Expected pickup time').value]).toEqual(['12/17/2026', '4:30 PM']);
    typeAndLeave('Expected pickup date', '12182026');
    typeAndLeave('Expected pickup time', '0915');
    expect(held()).toBe('2026-12-18T09:15');
    expect(input('Expected pickup time').value).toBe('9:15 AM');
  });

  it('hands up text no reader takes while a part does not read, and follows a value the screen sets', () => {
    render(<Pickup start="2026-12-17T16:30" />);
    typeAndLeave('Expected pickup time', '13:70');
    expect(held()).toBe('2026-12-17T13:70');
    expect(screen.getByText(timeSentence)).toBeTruthy();
    typeAndLeave('Expected pickup date', '');
    typeAndLeave('Expected pickup time', '');
    expect(held()).toBe('');
    fireEvent.click(screen.getByRole('button', { name: 'Preset' }));
    expect([input('Expected pickup date').value, input('Expected pickup time').value]).toEqual(['03/12/2025', '3:00 PM']);
  });
});
