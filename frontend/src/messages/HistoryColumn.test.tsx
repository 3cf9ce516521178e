// @vitest-environment jsdom
import { render, screen, within } from '@testing-library/react';
import { expect, it } from 'vitest';
import { formatShortDateTime } from '../helpers/dates';
import type { Message, MessageStatus } from '../repository/records';
import { HistoryColumn } from './HistoryColumn';

const message = (id: string, status: MessageStatus, times: Partial<Message>): Message => ({
  id,
  clientId: 'client-01',
  channel: 'sms',
  provider: 'twilio',
  recipient: '(541) 555-0001',
  body: `Body ${id}`,
  status,
  type: 'custom',
  createdAt: '2025-03-12T15:00:00.000Z',
  ...times,
});

it('labels each card’s time by what happened to the text', () => {
  const messages = [
    message('sent', 'sent', { sentAt: '2025-03-12T15:01:00.000Z' }),
    message('failed', 'failed', { failureMessage: 'Twilio is temporarily unavailable. The text was not sent.' }),
    message('cancelled', 'cancelled', { scheduledAt: '2025-03-13T15:00:00.000Z' }),
    message('queued', 'queued', { scheduledAt: '2025-03-14T15:00:00.000Z' }),
    message('draft', 'draft', {}),
  ];
  const history = { messages, loading: false, error: undefined, filter: 'all' as const, setFilter: () => {}, reload: () => {} };
  render(<HistoryColumn history={history} petNames={new Map()} />);
  const timeOf = (id: string) => {
    const card = screen.getByText(`Body ${id}`).closest('li')!;
    const term = within(card).getAllByRole('term').at(-1)!;
    return `${term.textContent} ${term.nextElementSibling?.textContent}`;
  };
  expect(timeOf('sent')).toBe(`Sent ${formatShortDateTime('2025-03-12T15:01:00.000Z')}`);
  expect(timeOf('failed')).toBe(`Not sent ${formatShortDateTime('2025-03-12T15:00:00.000Z')}`);
  expect(timeOf('cancelled')).toBe(`Not sent ${formatShortDateTime('2025-03-13T15:00:00.000Z')}`);
  expect(timeOf('queued')).toBe(`Scheduled ${formatShortDateTime('2025-03-14T15:00:00.000Z')}`);
  expect(timeOf('draft')).toBe(`Recorded ${formatShortDateTime('2025-03-12T15:00:00.000Z')}`);
});
