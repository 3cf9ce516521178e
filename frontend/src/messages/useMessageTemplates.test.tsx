// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { defaultMessageTemplates } from '../messaging/messageTemplates';
import { RepositoryError } from '../repository/RepositoryError';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { testRepository } from '../test/demoRepository';
import { templateSaveDelayMs, useMessageTemplates } from './useMessageTemplates';

type Repository = ReturnType<typeof testRepository>['repository'];

/** A shop whose confirmation is its own wording and whose pickup template is switched off. */
async function shopWithTemplates() {
  const { repository } = testRepository();
  await repository.saveMessageTemplate({ messageType: 'confirmation', channel: 'sms', name: 'Ours', bodyTemplate: 'See {pet_name} soon!' });
  await repository.saveMessageTemplate({
    messageType: 'ready_for_pickup',
    channel: 'sms',
    name: 'Off',
    bodyTemplate: '{pet_name} is done.',
    isActive: false,
  });
  return repository;
}

function open(repository: Repository) {
  const wrapper = ({ children }: { children: ReactNode }) => <TolvaneProvider repository={repository}>{children}</TolvaneProvider>;
  return renderHook(() => useMessageTemplates(), { wrapper });
}

// The demo shop keeps the page's words for the types.
const stored = async (repository: Repository) =>
  Object.fromEntries((await repository.listMessageTemplates()).map((template) => [template.messageType, [template.bodyTemplate, template.isActive]]));

describe('the message templates of the screen', () => {
  beforeEach(() => vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] }));
  afterEach(() => vi.useRealTimers());

  it('shows the shop’s active templates and stores nothing on open, however long it stays', async () => {
    const repository = await shopWithTemplates();
    const save = vi.spyOn(repository, 'saveMessageTemplate');
    const { result, unmount } = open(repository);
    await vi.waitFor(() => expect(result.current.load).toBe('loaded'));
    expect(result.current.templates.confirmation).toBe('See {pet_name} soon!');
    expect(result.current.templates.ready_for_pickup).toBe(defaultMessageTemplates.ready_for_pickup);
    await act(() => vi.advanceTimersByTimeAsync(10 * templateSaveDelayMs));
    unmount();
    expect(save).not.toHaveBeenCalled();
    expect((await stored(repository)).ready_for_pickup).toEqual(['{pet_name} is done.', false]);
  });

  it('stores an edit once typing pauses, each type’s last text, and what is still waiting when the screen closes', async () => {
    const repository = await shopWithTemplates();
    const save = vi.spyOn(repository, 'saveMessageTemplate');
    const { result, unmount } = open(repository);
    await vi.waitFor(() => expect(result.current.load).toBe('loaded'));
    act(() => result.current.edit('confirmation', 'See {pet_name}'));
    await act(() => vi.advanceTimersByTimeAsync(templateSaveDelayMs - 100));
    act(() => result.current.edit('confirmation', 'See {pet_name} tomorrow'));
    act(() => result.current.edit('reminder', 'Remember {pet_name}'));
    await act(() => vi.advanceTimersByTimeAsync(templateSaveDelayMs - 1));
    expect(save).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(save).toHaveBeenCalledTimes(2);
    act(() => result.current.edit('custom', 'Hello {client_first_name}'));
    unmount();
    await vi.waitFor(async () =>
      expect(await stored(repository)).toMatchObject({
        confirmation: ['See {pet_name} tomorrow', true],
        reminder: ['Remember {pet_name}', true],
        custom: ['Hello {client_first_name}', true],
      }),
    );
  });

  it('never stores a template with an unknown field or a blank one; the last good text stays stored', async () => {
    const repository = await shopWithTemplates();
    const { result } = open(repository);
    await vi.waitFor(() => expect(result.current.load).toBe('loaded'));
    act(() => result.current.edit('confirmation', 'See {pet_name} {not_a_field}'));
    act(() => result.current.edit('reminder', '   '));
    await act(() => vi.advanceTimersByTimeAsync(2 * templateSaveDelayMs));
    expect((await stored(repository)).confirmation).toEqual(['See {pet_name} soon!', true]);
    expect((await stored(repository)).reminder).toBeUndefined();
  });

  it('stores no edit when the shop’s templates could not be loaded, and shows a failed store', async () => {
    const unreadable = await shopWithTemplates();
    vi.spyOn(unreadable, 'listMessageTemplates').mockRejectedValue(new RepositoryError('The database is busy.'));
    const save = vi.spyOn(unreadable, 'saveMessageTemplate');
    const first = open(unreadable);
    await vi.waitFor(() => expect(first.result.current.load).toBe('failed'));
    act(() => first.result.current.edit('confirmation', 'Hi {pet_name}'));
    await act(() => vi.advanceTimersByTimeAsync(2 * templateSaveDelayMs));
    expect(save).not.toHaveBeenCalled();
    expect(first.result.current.templates.confirmation).toBe('Hi {pet_name}');

    const refusing = await shopWithTemplates();
    vi.spyOn(refusing, 'saveMessageTemplate').mockRejectedValueOnce(new RepositoryError('The database is busy.'));
    const second = open(refusing);
    await vi.waitFor(() => expect(second.result.current.load).toBe('loaded'));
    act(() => second.result.current.edit('confirmation', 'Hi {pet_name}'));
    await act(() => vi.advanceTimersByTimeAsync(templateSaveDelayMs));
    await vi.waitFor(() => expect(second.result.current.saveError).toBe('The database is busy.'));
    act(() => second.result.current.edit('confirmation', 'Hi {pet_name}!'));
    await act(() => vi.advanceTimersByTimeAsync(templateSaveDelayMs));
    await vi.waitFor(() => expect(second.result.current.saveError).toBeUndefined());
  });
});
