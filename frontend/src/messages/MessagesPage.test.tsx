// @vitest-environment jsdom
import { fireEvent, render, screen, within } from '@testing-library/react';
import { expect, it, vi } from 'vitest';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { ShopStateProvider } from '../shell/ShopState';
import { onDemoDay } from '../test/demoDay';
import { testRepository } from '../test/demoRepository';
import { MessagesPage } from './MessagesPage';

onDemoDay();

// Luna's owner Greta has a Mobile number that gets pickup texts and an Alternate one.
it('unticks the numbers a text reached, so pressing Send again cannot text them twice', async () => {
  const { repository } = testRepository();
  const sendSms = vi.spyOn(repository, 'sendSms');
  render(
    <TolvaneProvider repository={repository}>
      <ShopStateProvider>
        <MessagesPage />
      </ShopStateProvider>
    </TolvaneProvider>,
  );
  const candidates = await screen.findByRole('region', { name: 'Upcoming appointment recipients' });
  fireEvent.change(within(candidates).getByRole('searchbox'), { target: { value: 'Luna' } });
  fireEvent.click(await within(candidates).findByRole('button', { name: /Luna/ }));
  const compose = await screen.findByRole('form', { name: 'Message for Luna' });
  const ticked = () => within(compose).getAllByRole<HTMLInputElement>('checkbox').filter((number) => number.checked);
  for (const number of await within(compose).findAllByRole<HTMLInputElement>('checkbox')) if (!number.checked) fireEvent.click(number);
  expect(ticked()).toHaveLength(2);

  fireEvent.click(within(compose).getByRole('button', { name: 'Send text to 2' }));
  await within(compose).findByText('Text sent to 2 numbers for Luna.');
  expect(sendSms).toHaveBeenCalledTimes(2);
  expect(ticked()).toEqual([]);
  expect(within(compose).getByRole<HTMLButtonElement>('button', { name: 'Send text' }).disabled).toBe(true);
  expect(within(compose).getByText('Choose at least one number')).toBeTruthy();
});
