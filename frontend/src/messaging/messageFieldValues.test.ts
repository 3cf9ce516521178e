import { describe, expect, it } from 'vitest';
import type { ClientWriteInput } from '../repository/records';
import { testRepository } from '../test/demoRepository';
import { messageFieldValues } from './messageFieldValues';
import { fillMessageTemplate } from './messageTemplates';

const shop = { shopName: 'Mossgate Grooming Co.', shopPhone: '(541) 555-0100' };
const contact = { primaryPhone: '541-555-2000', address: { street: '', city: '', state: '', postalCode: '' } };

describe('the client in a text', () => {
  it.each([
    [{ firstName: 'Rosa', lastName: 'Delgado', preferredName: 'Ro' }, 'Hi Ro · Rosa Delgado'],
    [{ firstName: 'Rosa', lastName: 'Delgado' }, 'Hi Rosa · Rosa Delgado'],
    [{ firstName: '', lastName: '', preferredName: 'Bee' }, 'Hi Bee · Bee'],
    [{ firstName: '', lastName: 'Delgado' }, 'Hi Delgado · Delgado'],
  ])('greets and names %j', async (names, text) => {
    const { repository } = testRepository();
    const input: ClientWriteInput = { ...names, ...contact, preferredContactMethod: 'sms' };
    const client = await repository.createClient(input);
    const appointment = (await repository.listAppointments({ pageSize: 1 })).items[0]!;
    const pet = (await repository.getPet(appointment.petId))!;
    const values = messageFieldValues({ appointment, client, pet }, shop, [pet.name]);
    expect(fillMessageTemplate('Hi {client_first_name} · {client_full_name}', values)).toBe(text);
  });
});
