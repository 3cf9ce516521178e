import type { Id, Instant } from './common';
import type { Pet, PetWarning } from './pets';
import type { Appointment } from './scheduling';

export type Matting = 'none' | 'light' | 'moderate' | 'severe';

export interface CheckInInput {
  requestedChanges?: string | null;
  coatCondition?: string | null;
  matting?: string | null;
  skinObservations?: string | null;
  behavior?: string | null;
  instructions?: string | null;
  expectedPickupAt?: Instant | null;
  contactUpdates?: {
    primaryPhone?: string | null;
    alternatePhone?: string | null;
    email?: string | null;
    preferredContactMethod?: string | null;
  } | null;
  beforePhotoIds?: Id[];
}

/** The style and note fields shared by a grooming draft, its update and a finished record. */
/** The text fields a grooming draft and record carry, in the order they are shown. */
export const groomingNoteFields = [
  'haircutStyle',
  'blade',
  'guard',
  'products',
  'shampoo',
  'coatCondition',
  'behavior',
  'ownerRequest',
  'groomingNotes',
  'internalNotes',
] as const;

export type GroomingNoteField = (typeof groomingNoteFields)[number];

export type GroomingNoteFields = { [Field in GroomingNoteField]?: string | null };

export interface GroomingDraft extends GroomingNoteFields {
  appointmentId: Id;
  petId: Id;
  groomerId?: Id | null;
  beforePhotoIds: Id[];
  afterPhotoIds: Id[];
}

/** Only the given fields change. */
export interface GroomingDraftUpdate extends GroomingNoteFields {
  beforePhotoIds?: Id[];
  afterPhotoIds?: Id[];
}

export interface GroomingRecord extends GroomingNoteFields {
  id: Id;
  appointmentId: Id;
  petId: Id;
  groomerId?: Id | null;
  performedAt: Instant;
  serviceSummary: string;
  priceCents: number;
  beforePhotoIds: Id[];
  afterPhotoIds: Id[];
}

export interface CheckInResult {
  appointment: Appointment;
  pet: Pet;
  activeWarnings: PetWarning[];
  previousGroom?: GroomingRecord | null;
}

export type PetSize = 'toy' | 'small' | 'medium' | 'large' | 'giant';

export interface PricingRule {
  id: Id;
  serviceId: Id;
  name: string;
  petSize?: PetSize | null;
  species?: string | null;
  breed?: string | null;
  coatCondition?: string | null;
  difficulty?: string | null;
  groomerId?: Id | null;
  minimumAdditionalMinutes?: number | null;
  priceDeltaCents: number;
  durationDeltaMinutes: number;
  priority: number;
  active: boolean;
  createdAt: Instant;
  updatedAt: Instant;
}

/** With an id it updates that rule. */
export type PricingRuleInput = Omit<PricingRule, 'id' | 'createdAt' | 'updatedAt'> & { id?: Id };

export interface PriceQuote {
  serviceId: Id;
  basePriceCents: number;
  baseDurationMinutes: number;
  ruleId?: Id | null;
  ruleName?: string | null;
  priceCents: number;
  durationMinutes: number;
  matchedOn: string[];
}

export type ChargeKind = 'misc' | 'adjustment' | 'discount' | 'coupon';
export type PaymentMethod = 'cash' | 'check' | 'other' | 'debit_card' | 'credit_card';

export interface CheckoutChargeInput {
  kind: ChargeKind;
  description: string;
  amountCents: number;
  taxable: boolean;
}

export interface CheckoutPaymentInput {
  method: PaymentMethod;
  amountCents: number;
  reference?: string | null;
}

export interface CompleteCheckoutInput {
  appointmentId: Id;
  charges: CheckoutChargeInput[];
  tipCents: number;
  payments: CheckoutPaymentInput[];
}

export interface TransactionItem {
  id: Id;
  transactionId: Id;
  kind: 'service' | ChargeKind | 'tax';
  description: string;
  quantity: number;
  unitPriceCents: number;
  totalCents: number;
  taxable: boolean;
}

export interface Payment {
  id: Id;
  transactionId: Id;
  method: PaymentMethod;
  amountCents: number;
  reference?: string | null;
  receivedAt: Instant;
  voidedAt?: Instant | null;
}

export interface Transaction {
  id: Id;
  /** The number printed on the receipt, given at checkout. */
  receiptNumber?: string | null;
  appointmentId?: Id | null;
  clientId: Id;
  petId?: Id | null;
  status: 'draft' | 'completed' | 'voided' | 'refunded';
  subtotalCents: number;
  discountCents: number;
  taxCents: number;
  tipCents: number;
  totalCents: number;
  items: TransactionItem[];
  payments: Payment[];
  completedAt?: Instant | null;
  createdAt: Instant;
  updatedAt: Instant;
}

export interface TransactionListOptions {
  clientId?: Id;
  petId?: Id;
  appointmentId?: Id;
  statuses?: string[];
  completedFrom?: Instant;
  completedBefore?: Instant;
  page?: number;
  pageSize?: number;
}
