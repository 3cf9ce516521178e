// The service form's text values and what they turn into when saved.
import { parseDollarsToCents } from '../helpers/money';
import type { Service, ServiceWriteInput } from '../repository/records';

export const categorySuggestions = ['Grooming', 'Bathing', 'Quick Services', 'Coat Care', 'Add-ons', 'Specialty'];

export interface ServiceFormValues {
  name: string;
  category: string;
  description: string;
  duration: string;
  price: string;
  taxable: boolean;
}

export interface ServiceFormErrors {
  price?: string;
  duration?: string;
}

export const serviceFormSentences = {
  price: 'Enter dollars with no more than two decimal places.',
  duration: 'Duration must be a whole number from 1 to 1,440 minutes.',
} as const;

export function initialServiceForm(service?: Service): ServiceFormValues {
  if (service === undefined) {
    return { name: '', category: 'Grooming', description: '', duration: '60', price: '0.00', taxable: true };
  }
  return {
    name: service.name,
    category: service.category,
    description: service.description,
    duration: String(service.defaultDurationMinutes),
    price: (service.defaultPriceCents / 100).toFixed(2),
    taxable: service.taxable,
  };
}

/** The fields to send, or the field errors that stop the save. */
export function readServiceForm(
  values: ServiceFormValues,
  active: boolean,
): { input: ServiceWriteInput } | { errors: ServiceFormErrors } {
  const cents = parseDollarsToCents(values.price);
  const minutes = Number(values.duration);
  const errors: ServiceFormErrors = {};
  if (cents === undefined) errors.price = serviceFormSentences.price;
  if (!Number.isInteger(minutes) || minutes < 1 || minutes > 1440) errors.duration = serviceFormSentences.duration;
  if (cents === undefined || errors.duration !== undefined) return { errors };
  return {
    input: {
      name: values.name,
      category: values.category,
      description: values.description,
      defaultDurationMinutes: minutes,
      defaultPriceCents: cents,
      taxable: values.taxable,
      active,
    },
  };
}
