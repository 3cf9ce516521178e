// @vitest-environment jsdom
import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { FormField } from './FormField';

describe('FormField', () => {
  it('shows the error in place of the hint under the control', () => {
    const { rerender } = render(
      <FormField label="Email" htmlFor="email" hint="Used for receipts." required>
        <input id="email" />
      </FormField>,
    );
    expect(screen.getByLabelText(/Email/)).toBeTruthy();
    expect(document.getElementById('email-message')?.textContent).toBe('Used for receipts.');
    rerender(
      <FormField label="Email" htmlFor="email" hint="Used for receipts." error="Enter a valid email address.">
        <input id="email" />
      </FormField>,
    );
    const message = document.getElementById('email-message')!;
    expect([message.textContent, message.className]).toEqual(['Enter a valid email address.', 'form-field__error']);
  });
});
